// Integrated loudness (ITU-R BS.1770, through libebur128) and the matching of every effect
// and jingle to one level at bake time.
#pragma once

#include "Sound.h"

// Loudness in LUFS of `sound` as the game plays it: a mono effect plays on both speakers,
// so it is measured as two equal channels. Sounds shorter than one 400 ms gating block are
// measured padded with silence to that length (a click counts over the block it sounds in).
double integratedLoudness(const Sound& sound);
// Largest absolute sample.
float samplePeak(const Sound& sound);

// Scales `sound` to `targetLufs`; where that would take a peak above `ceiling`, the peaks are
// softly limited instead of the whole sound turned down. Throws when the result is further
// than 0.25 LU from the target.
void matchLoudness(Sound& sound, double targetLufs, float ceiling);
