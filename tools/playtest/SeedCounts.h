#pragma once
// How many seeds each persona plays a level. The fast casual player can judge the curve on
// hundreds of games a level while the slower personas stay at a few dozen:
//   "20"                 every persona 20;
//   "casual=400,20"      casual 400, every other persona 20;
//   "casual=400"         casual 400, the others the default count.
#include <array>
#include <optional>
#include <string>

#include "Policy.h"

namespace playbot {

struct SeedCounts {
    long long fallback = 20;                   // a persona not named plays this many
    std::array<long long, kPolicyCount> of{};  // 0: not named

    long long forPolicy(Policy policy) const;
};

// Nothing when an item is not a count of 1 or more or `name=count`, names an unknown
// persona, names one twice, or gives the bare count twice.
std::optional<SeedCounts> seedCountsFromList(const std::string& list, long long fallback);

}  // namespace playbot
