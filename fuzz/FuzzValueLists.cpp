// Progress value lists: IslandPageView::stringtoarrayforstars / stringtoarrayforscores on
// arbitrary text. Each comma-separated piece sets its entry (leading blanks, sign, digits,
// saturating at the int range; stars outside 0..3 and negative scores read as 0); entries
// without a piece, fields past the last level and the other list keep their values.
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "board/ZirirAziza.h"
#include "screens/IslandPageView.h"

namespace {

constexpr int kSentinel = -424242;

constexpr size_t kEntries = ZirirAziza::kProgressLevels;

int expectedPiece(const std::string& piece, bool stars) {
    errno = 0;
    long long v = std::strtoll(piece.c_str(), nullptr, 10);
    if (v < 0 || (stars && v > 3)) return 0;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

void check(const std::string& text, bool stars) {
    auto& target = stars ? ZirirAziza::no_of_stars : ZirirAziza::bestScores;
    auto& other = stars ? ZirirAziza::bestScores : ZirirAziza::no_of_stars;
    for (size_t i = 0; i < kEntries; ++i) {
        target[i] = kSentinel - static_cast<int>(i);
        other[i] = kSentinel + static_cast<int>(i);
    }
    if (stars)
        IslandPageView::stringtoarrayforstars(text);
    else
        IslandPageView::stringtoarrayforscores(text);

    size_t start = 0, entry = 0;
    for (; entry < kEntries && start < text.size(); ++entry) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const int want = comma > start ? expectedPiece(text.substr(start, comma - start), stars)
                                       : kSentinel - static_cast<int>(entry);
        FUZZ_CHECK(target[entry] == want, "%s entry %zu is %d, expected %d", stars ? "stars" : "scores",
                   entry, target[entry], want);
        start = comma + 1;
    }
    for (; entry < kEntries; ++entry)
        FUZZ_CHECK(target[entry] == kSentinel - static_cast<int>(entry), "entry %zu without a piece changed",
                   entry);
    for (size_t i = 0; i < kEntries; ++i)
        FUZZ_CHECK(other[i] == kSentinel + static_cast<int>(i), "the other list changed at %zu", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(text, true);
    check(text, false);
    return 0;
}
