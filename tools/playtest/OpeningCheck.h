#pragma once
// How often a level opens on a board whose plain cells hold no move: the hint finds none,
// so the first thing a player sees is the shuffle (or a board it cannot help). A level file
// is refused when that happens on more than 1 % of seeds.
#include <cstdint>
#include <string>

namespace playbot {

struct OpeningCount {
    int seeds = 0;        // openings looked at
    int withoutHint = 0;  // of those, boards whose plain cells hold no move
    std::string failure;  // why the count could not be made; empty when it was
};

inline constexpr int kOpeningSeeds = 1000;

// Opens `level` from the asset root on `seeds` seeds from `firstSeed` and counts the
// openings without a hint. Sets the process up for play: run it in a process of its own.
OpeningCount countHintlessOpenings(const std::string& assetRoot, int level, uint64_t firstSeed, int seeds);

// Whether the count is more than 1 % of the seeds.
inline bool tooManyHintless(const OpeningCount& count) { return count.withoutHint * 100 > count.seeds; }

}  // namespace playbot
