#pragma once
// The star marks of the score bar, as shares of a level's score goal. A level is won at its
// goal (with all its targets), so every win has lit all three.
#include <array>

namespace stars {

inline constexpr std::array<int, 3> kPercents = {50, 75, 95};

// The lowest score whose bar percent (score * 100 / goal, rounded down) reaches `percent`.
// A goal of 0 or below is met by any score at or above it.
constexpr int scoreFor(int goal, int percent) {
    if (goal <= 0) return goal;
    return static_cast<int>((static_cast<long long>(goal) * percent + 99) / 100);
}

}  // namespace stars
