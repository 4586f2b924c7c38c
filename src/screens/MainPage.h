#pragma once
// The title screen. Only the sound switch is declared so far; the screen itself follows.
class MainPage {
public:
    // Sound effects play only while this is on; true at program start.
    static bool soundVolume;
};
