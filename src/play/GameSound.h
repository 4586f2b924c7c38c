#pragma once
// Effects play only while the player's sound switch and sound effects are on.
#include "platform/engine/Audio.h"
#include "play/SoundSettings.h"

inline void playGameEffect(const char* name) {
    if (SoundSettings::effectsOn()) engine::Audio::getInstance().playEffect(name);
}
