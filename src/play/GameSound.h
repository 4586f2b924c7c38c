#pragma once
// Effects play only while the player's sound switch is on.
#include "platform/engine/Audio.h"
#include "screens/MainPage.h"

inline void playGameEffect(const char* name) {
    if (MainPage::soundVolume) engine::Audio::getInstance().playEffect(name);
}
