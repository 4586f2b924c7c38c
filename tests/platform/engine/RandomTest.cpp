/*
 * Checks the shared random generator: repeatable sequences from a seed, the bounds of integer and
 * float draws, and shuffling. The tests use one global generator, so each seeds it before drawing
 * and does not depend on what ran earlier. The fixed seeds also make the statistical checks give
 * the same result on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/Random.h"

namespace engine {
namespace {

std::vector<int> draw(uint64_t seed, int n, int lo, int hi) {
    Random& r = Random::shared();
    r.seed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.range(lo, hi));
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    // The two calls may be evaluated in either order; each seeds first, so that does not matter.
    EXPECT_EQ(draw(42, 200, 1, 10), draw(42, 200, 1, 10));
    EXPECT_NE(draw(42, 200, 1, 10), draw(43, 200, 1, 10));
    Random::shared().seed(7);
    EXPECT_EQ(Random::shared().seedValue(), 7u);
}

TEST(RandomTest, SeedRestartsTheStreamMidway) {
    Random& r = Random::shared();
    r.seed(5);
    // A wide range, so that a match after reseeding is hardly chance.
    const int first = r.range(0, 1000000);
    for (int i = 0; i < 10; ++i) r.range(0, 5);
    r.seed(5);
    EXPECT_EQ(r.range(0, 1000000), first);
}

TEST(RandomTest, RangeStaysInsideAndReachesBothEnds) {
    Random::shared().seed(1);
    std::array<int, 10> seen{};
    for (int i = 0; i < 2000; ++i) {
        int v = Random::shared().range(1, 10);
        // Checked before v - 1 is used as an index into seen.
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 10);
        ++seen[v - 1];
    }
    // 2000 draws over 10 values give about 200 each, so a zero means a value cannot be reached.
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(RandomTest, DegenerateAndExtremeRanges) {
    Random& r = Random::shared();
    r.seed(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(9, 2), 9);  // lo > hi yields lo
    for (int i = 0; i < 100; ++i) {
        int v = r.range(-3, -1);
        EXPECT_TRUE(v >= -3 && v <= -1) << v;
    }
    // The full int span must not overflow.
    bool negative = false, positive = false;
    // The span holds 2^32 values, one more than a 32-bit unsigned count can express, and hi - lo
    // does not fit an int.
    for (int i = 0; i < 100; ++i) {
        int v = r.range(INT32_MIN, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, UnitIsInHalfOpenInterval) {
    Random::shared().seed(11);
    for (int i = 0; i < 1000; ++i) {
        float u = Random::shared().unit();
        ASSERT_GE(u, 0.0f);
        // Rounding is the risk here: 4294967295 / 2^32 is below 1, but as a float it becomes
        // exactly 1.0.
        ASSERT_LT(u, 1.0f);
    }
}

TEST(RandomTest, ShuffleIsAPermutationAndRepeatable) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    Random::shared().seed(9);
    Random::shared().shuffle(a.begin(), a.end());
    Random::shared().seed(9);
    Random::shared().shuffle(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Sorting back to 1..8 shows that no element was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace engine
