/*
 * Turns a list such as "casual=400,20" into a count of seeds for each persona. seedCountsFromList
 * cuts it at the commas, reads the numbers through count() and gives up at the first bad item;
 * forPolicy then looks up one persona.
 */
#include "SeedCounts.h"

#include <cerrno>
#include <cstdlib>

namespace playbot {

namespace {

std::optional<long long> count(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it, so it is cleared first.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1) return std::nullopt;
    return value;
}

}  // namespace

long long SeedCounts::forPolicy(Policy policy) const {
    // 0 can stand for not named because count() accepts nothing below 1.
    const long long named = of[static_cast<size_t>(policy)];
    return named > 0 ? named : fallback;
}

std::optional<SeedCounts> seedCountsFromList(const std::string& list, long long fallback) {
    SeedCounts out;
    out.fallback = fallback;
    bool bare = false;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            // An empty item, as after the comma of "20,", fails in count().
            const auto n = count(item);
            if (!n || bare) return std::nullopt;
            bare = true;
            out.fallback = *n;
        } else {
            const auto policy = policyFromName(item.substr(0, equals));
            const auto n = count(item.substr(equals + 1));
            if (!policy || !n || out.of[static_cast<size_t>(*policy)] > 0) return std::nullopt;
            out.of[static_cast<size_t>(*policy)] = *n;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace playbot
