#include "platform/engine/Random.h"

#include <chrono>

namespace engine {

Random& Random::shared() {
    static Random instance;
    return instance;
}

Random::Random() {
    // Only the default: --seed replaces it before the game draws anything.
    seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void Random::seed(uint64_t s) {
    seed_ = s;
    gen_.seed(s);
}

uint64_t Random::next() { return gen_(); }

int Random::range(int lo, int hi) {
    if (lo >= hi) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo)) + 1;
    // Values below 2^64 mod span would favour the low results; draw again.
    const uint64_t threshold = (0 - span) % span;
    uint64_t x = next();
    while (x < threshold) x = next();
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % span));
}

float Random::unit() {
    // The top 24 bits: exactly representable, so the result stays below 1.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace engine
