#include "board/ProgressRecord.h"

#include <array>
#include <cctype>
#include <climits>

#include "board/ZirirAziza.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserSettings.h"

int ProgressRecord::unlockLevelNumber = 1;

namespace {

// One piece of a value list: leading blanks skipped, then an optional sign and digits up
// to the first other character; no digits reads as 0. Out-of-range numbers saturate.
int readPiece(const std::string& text, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

using ProgressTable = std::array<int, ZirirAziza::kProgressLevels>;

// A piece outside 0..highest reads as 0: a damaged "4" stars would never be replaced by
// a 3-star win and would be written back as it is.
void readValueList(const std::string& text, ProgressTable& into, int highest) {
    size_t start = 0;
    for (size_t entry = 0; entry < into.size() && start < text.size(); ++entry) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // An empty piece leaves its entry as it was.
        if (comma > start) {
            const int value = readPiece(text, start, comma);
            into[entry] = value < 0 || value > highest ? 0 : value;
        }
        start = comma + 1;
    }
}

constexpr int kMostStars = 3;

}  // namespace

void ProgressRecord::readStars(const std::string& text) {
    readValueList(text, ZirirAziza::no_of_stars, kMostStars);
}

void ProgressRecord::readBestScores(const std::string& text) {
    readValueList(text, ZirirAziza::bestScores, INT_MAX);
}

void ProgressRecord::load() {
    auto& settings = engine::UserSettings::getInstance();
    const int stored = settings.getIntegerForKey(kUnlockKey, 1);
    // A damaged record must not lock level 1 (or push the map past its last world).
    unlockLevelNumber = stored < 1 ? 1 : stored;
    if (stored < 1) ENGINE_LOG_WARN("stored unlockValue %d is not a level; level 1 stays open", stored);
    readStars(settings.getStringForKey(kStarsKey, ""));
    readBestScores(settings.getStringForKey(kBestScoresKey, ""));
}

std::string ProgressRecord::toValueList(const int* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

std::string ProgressRecord::toStoredList(const int* values, const std::string& stored) {
    constexpr int kEntries = ZirirAziza::kProgressLevels;
    std::string text = toValueList(values, kEntries);
    size_t at = 0;
    for (int field = 0; field < kEntries && at != std::string::npos; ++field) {
        at = stored.find(',', at);
        if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos) text += "," + stored.substr(at);
    return text;
}
