// Renders a score through FluidSynth and a General MIDI sound font into stereo samples.
// The synth runs on this thread alone, without a clock of its own: one score always
// renders to the same samples.
#pragma once

#include <string>
#include <vector>

#include "Sound.h"

struct Score {
    struct Voice {
        int channel = 0;  // 9 is the drum kit
        int program = 0;  // General MIDI program, 0-based
        int volume = 100;
        int pan = 64;  // 0 left .. 127 right
        int reverb = 40;
    };
    struct Note {
        double beat = 0, length = 1;
        int channel = 0, key = 60, velocity = 90;
    };
    double tempo = 100;    // beats a minute
    double loopBeats = 0;  // a loop of this many beats, its tail folded onto its start; 0: a one-shot
    std::vector<Voice> voices;
    std::vector<Note> notes;
};

// The score named `name` (menu, level, panel, win, lose); throws for an unknown name.
Score scoreNamed(const std::string& name);

Sound renderScore(const Score& score, const std::string& soundFont);
