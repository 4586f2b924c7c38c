// Synthesises the game's sound effects and music from recipes (assets/sound/sounds.txt):
//   <sound name> kind=<kind> [notes=<midi,...>] [step=<s>] [length=<s>] [gain=<0..1>]
// kinds: chime, pop, sweep, boom, crack, clank, boing, sparkle, fanfare, sad, collect, music.
#pragma once

#include <vector>

#include "Recipe.h"
#include "Sound.h"

// Effects fade in and out over these lengths; the music loop has no fades.
constexpr double kFadeInSeconds = 0.003;
constexpr double kFadeOutSeconds = 0.015;

// Mono samples at kSampleRate, peak-normalised to the recipe's gain (default 0.8); the baker
// then matches their loudness.
Sound synthesize(const Recipe& recipe);
