#pragma once
// Effects play only while the player's sound switch and sound effects are on. An effect
// that belongs to a cell of the board sounds from its column's side.
#include "platform/engine/Audio.h"
#include "play/SoundSettings.h"

// Board columns 0..7 spread over the middle 60 % of the stereo field.
inline float columnPan(float column) { return (column - 3.5f) / 3.5f * 0.6f; }

inline void playGameEffect(const char* name, float pan = 0.0f) {
    if (SoundSettings::effectsOn()) engine::Audio::getInstance().playEffect(name, false, 1.0f, pan);
}

inline void playGameEffectAt(const char* name, float column) { playGameEffect(name, columnPan(column)); }
