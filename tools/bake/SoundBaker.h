// Bakes assets/sound/sounds.txt: every line one sound file, its loudness matched.
#pragma once

#include <filesystem>

// Every effect and jingle is brought to this integrated loudness (as played on two speakers),
// the music loops to their own, lower one; a recipe's "loudness=" overrides both. No sample
// goes above the ceiling (about -1 dBFS), which leaves the coder room below full scale.
constexpr double kEffectLufs = -17.0;
constexpr double kMusicLufs = -22.0;
constexpr float kPeakCeiling = 0.89f;

// `verbose` prints each sound's loudness before and after matching.
void bakeSounds(const std::filesystem::path& recipeFile, const std::filesystem::path& root, unsigned threads,
                bool verbose = false);
