#pragma once
// The one shared, seedable random generator. Every random choice of the game goes through
// it, so a seed and an input script replay a session exactly.
#include <cstdint>
#include <random>
#include <utility>

namespace engine {

class Random {
public:
    static Random& shared();

    void seed(uint64_t seed);
    uint64_t seedValue() const { return seed_; }
    // Uniform integer in [lo, hi], both ends included; lo > hi yields lo.
    int range(int lo, int hi);
    // Uniform float in [0, 1).
    float unit();
    // Fisher-Yates over [first, last) using range(), so results do not depend on the
    // standard library's distributions.
    template <class It>
    void shuffle(It first, It last) {
        auto n = static_cast<int>(last - first);
        for (int i = n - 1; i > 0; --i) {
            int j = range(0, i);
            using std::swap;
            swap(first[i], first[j]);
        }
    }

private:
    Random();
    uint64_t next();
    uint64_t seed_ = 0;
    std::mt19937_64 gen_;
};

}  // namespace engine
