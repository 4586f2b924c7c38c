// The game's own music, written as notes: a calm title and map theme, a livelier level theme,
// a quiet loop under the result panels, and the win and loss jingles.
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "MidiRender.h"

namespace {

// General MIDI programs (0-based) and drum keys used here.
enum Program {
    kCelesta = 8,
    kGlockenspiel = 9,
    kMusicBox = 10,
    kVibraphone = 11,
    kMarimba = 12,
    kXylophone = 13,
    kNylonGuitar = 24,
    kAcousticBass = 32,
    kFingeredBass = 33,
    kPizzicato = 45,
    kStrings = 49,
    kTrumpet = 56,
    kTrombone = 57,
    kMutedTrumpet = 59,
    kFrenchHorn = 60,
    kFlute = 73,
    kWarmPad = 89,
    kTimpani = 47
};
enum Drum {
    kKick = 36,
    kRim = 37,
    kSnare = 38,
    kClosedHat = 42,
    kPedalHat = 44,
    kCrash = 49,
    kShaker = 82,
    kTriangle = 81
};

class Writer {
public:
    explicit Writer(double tempo, double loopBeats = 0) {
        score_.tempo = tempo;
        score_.loopBeats = loopBeats;
    }
    void voice(int channel, int program, int volume, int pan, int reverb = 40) {
        score_.voices.push_back({channel, program, volume, pan, reverb});
    }
    void note(int channel, double beat, double length, int key, int velocity) {
        score_.notes.push_back({beat, length, channel, key, velocity});
    }
    void chord(int channel, double beat, double length, std::initializer_list<int> keys, int velocity) {
        for (int k : keys) note(channel, beat, length, k, velocity);
    }
    // A line of (length in beats, key) from `beat` on; key 0 is a rest. Notes ring for
    // `legato` of their length. Returns the beat after the line.
    double line(int channel, double beat, std::initializer_list<std::pair<double, int>> notes, int velocity,
                double legato = 0.9) {
        for (const auto& [length, key] : notes) {
            if (key > 0) note(channel, beat, length * legato, key, velocity);
            beat += length;
        }
        return beat;
    }
    Score take() { return std::move(score_); }

private:
    Score score_;
};

// Chords as root (bass) and three keys, one a bar.
struct Bar {
    int bass;
    std::initializer_list<int> keys;
};

Score menuTheme() {
    // 16 bars of 4/4 at 92: C Am F G | C Am Dm G | F G Em Am | Dm G F G.
    Writer w(92, 64);
    w.voice(0, kVibraphone, 96, 56, 60);
    w.voice(1, kPizzicato, 80, 88, 40);
    w.voice(2, kAcousticBass, 100, 64, 20);
    w.voice(3, kStrings, 58, 40, 70);
    w.voice(4, kCelesta, 60, 96, 60);
    w.voice(9, 0, 60, 64, 30);
    const Bar bars[16] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
                          {48, {60, 64, 67}}, {45, {57, 60, 64}}, {50, {57, 62, 65}}, {43, {59, 62, 67}},
                          {41, {57, 60, 65}}, {43, {59, 62, 67}}, {40, {59, 64, 67}}, {45, {57, 60, 64}},
                          {50, {57, 62, 65}}, {43, {59, 62, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
    for (int b = 0; b < 16; ++b) {
        const double t = b * 4.0;
        const Bar& bar = bars[b];
        w.note(2, t, 1.8, bar.bass, 84);
        w.note(2, t + 2, 1.3, bar.bass + 7, 72);
        w.note(2, t + 3.5, 0.4, bar.bass + 12, 60);
        w.chord(3, t, 3.9, bar.keys, 52);
        int i = 0;
        for (int k : bar.keys) {
            w.note(1, t + 0.5 + i, 0.4, k + 12, 58);
            w.note(1, t + 1.0 + i, 0.4, k, 46);
            ++i;
        }
        w.note(9, t, 0.2, kKick, 52);
        w.note(9, t + 2, 0.2, kKick, 40);
        for (int e = 1; e < 8; e += 2) w.note(9, t + e * 0.5, 0.2, kPedalHat, 34);
        for (int e = 0; e < 8; ++e) w.note(9, t + e * 0.5 + 0.25, 0.1, kShaker, e % 2 ? 26 : 18);
    }
    // The tune: a question in bars 1-4, its answer in 5-8, a lift in 9-12, home in 13-16.
    double t = 0;
    t = w.line(0, t, {{1, 76}, {1, 79}, {1.5, 76}, {0.5, 74}}, 86);
    t = w.line(0, t, {{1, 72}, {0.5, 74}, {0.5, 76}, {2, 81}}, 84);
    t = w.line(0, t, {{1.5, 77}, {0.5, 76}, {1, 74}, {1, 72}}, 82);
    t = w.line(0, t, {{1, 71}, {1, 74}, {2, 79}}, 80);
    t = w.line(0, t, {{1, 76}, {1, 79}, {1, 84}, {1, 83}}, 88);
    t = w.line(0, t, {{1.5, 81}, {0.5, 79}, {1, 76}, {1, 72}}, 84);
    t = w.line(0, t, {{1, 74}, {1, 77}, {1, 81}, {1, 79}}, 82);
    t = w.line(0, t, {{1, 77}, {1, 74}, {2, 71}}, 78);
    t = w.line(0, t, {{0.5, 72}, {0.5, 74}, {1, 77}, {1, 81}, {1, 84}}, 86);
    t = w.line(0, t, {{1.5, 83}, {0.5, 81}, {2, 79}}, 84);
    t = w.line(0, t, {{0.5, 79}, {0.5, 81}, {1, 83}, {1, 79}, {1, 76}}, 84);
    t = w.line(0, t, {{1.5, 76}, {0.5, 74}, {2, 72}}, 80);
    t = w.line(0, t, {{1, 74}, {1, 77}, {1, 81}, {1, 77}}, 82);
    t = w.line(0, t, {{1, 79}, {1, 83}, {2, 86}}, 86);
    t = w.line(0, t, {{1, 84}, {0.5, 81}, {0.5, 79}, {1, 77}, {1, 76}}, 82);
    w.line(0, t, {{2, 74}, {2, 71}}, 76);
    // Celesta echoes at the ends of phrases.
    for (double at : {14.0, 30.0, 46.0, 62.0})
        w.line(4, at, {{0.5, 91}, {0.5, 88}, {0.5, 86}, {0.5, 83}}, 50, 1.5);
    return w.take();
}

Score levelTheme() {
    // 16 bars of 4/4 at 116 in F: F Dm Bb C | F Dm Gm C | Bb C Am Dm | Gm C F C.
    Writer w(116, 64);
    w.voice(0, kMarimba, 100, 50, 45);
    w.voice(1, kNylonGuitar, 72, 86, 35);
    w.voice(2, kFingeredBass, 96, 64, 15);
    w.voice(3, kFlute, 62, 74, 60);
    w.voice(9, 0, 70, 64, 25);
    const Bar bars[16] = {{41, {65, 69, 72}}, {38, {62, 65, 69}}, {46, {62, 65, 70}}, {48, {64, 67, 72}},
                          {41, {65, 69, 72}}, {38, {62, 65, 69}}, {43, {62, 67, 70}}, {48, {64, 67, 72}},
                          {46, {62, 65, 70}}, {48, {64, 67, 72}}, {45, {64, 69, 72}}, {38, {62, 65, 69}},
                          {43, {62, 67, 70}}, {48, {64, 67, 72}}, {41, {65, 69, 72}}, {48, {64, 67, 70}}};
    for (int b = 0; b < 16; ++b) {
        const double t = b * 4.0;
        const Bar& bar = bars[b];
        w.line(2, t,
               {{1, bar.bass},
                {0.5, bar.bass},
                {0.5, bar.bass + 12},
                {1, bar.bass + 7},
                {0.5, bar.bass + 5},
                {0.5, bar.bass + 7}},
               88, 0.8);
        for (int e = 0; e < 4; ++e) w.chord(1, t + e + 0.5, 0.35, bar.keys, e % 2 ? 54 : 62);
        w.note(9, t, 0.2, kKick, 70);
        w.note(9, t + 2, 0.2, kKick, 64);
        w.note(9, t + 2.5, 0.2, kKick, 44);
        w.note(9, t + 1, 0.2, kRim, 56);
        w.note(9, t + 3, 0.2, kRim, 56);
        for (int e = 0; e < 8; ++e) w.note(9, t + e * 0.5, 0.1, kClosedHat, e % 2 ? 30 : 42);
        for (int e = 0; e < 16; ++e) w.note(9, t + e * 0.25, 0.1, kShaker, e % 4 == 2 ? 30 : 16);
    }
    double t = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // A bouncing call and answer; the second pass climbs higher at its end.
        t = w.line(0, t, {{0.5, 72}, {0.5, 77}, {0.5, 81}, {0.5, 77}, {1, 84}, {1, 81}}, 92, 0.7);
        t = w.line(0, t, {{0.5, 81}, {0.5, 77}, {0.5, 74}, {0.5, 77}, {2, 81}}, 88, 0.7);
        t = w.line(0, t, {{0.5, 82}, {0.5, 81}, {0.5, 79}, {0.5, 77}, {1, 74}, {1, 77}}, 88, 0.7);
        t = w.line(0, t, {{0.5, 79}, {0.5, 76}, {0.5, 72}, {0.5, 76}, {2, 79}}, 86, 0.7);
        t = w.line(0, t, {{0.5, 74}, {0.5, 77}, {0.5, 82}, {0.5, 86}, {1, 84}, {1, 82}}, 90, 0.7);
        t = w.line(0, t, {{0.5, 84}, {0.5, 79}, {0.5, 76}, {0.5, 79}, {1, 84}, {1, 0}}, 88, 0.7);
        if (pass == 0) {
            t = w.line(0, t, {{0.5, 81}, {0.5, 84}, {0.5, 81}, {0.5, 77}, {1, 74}, {1, 79}}, 88, 0.7);
            t = w.line(0, t, {{1, 76}, {1, 79}, {2, 72}}, 84, 0.7);
        } else {
            t = w.line(0, t, {{0.5, 77}, {0.5, 81}, {0.5, 84}, {0.5, 89}, {1, 88}, {1, 84}}, 92, 0.7);
            t = w.line(0, t, {{1, 86}, {1, 84}, {2, 79}}, 86, 0.7);
        }
    }
    // A flute holds long notes over the second half.
    w.line(3, 32, {{4, 74}, {4, 76}, {4, 72}, {4, 69}, {4, 70}, {4, 72}, {4, 69}, {4, 67}}, 64, 0.95);
    return w.take();
}

Score panelLoop() {
    // 8 slow bars at 72: a music box over a warm pad, C Am F G twice.
    Writer w(72, 32);
    w.voice(0, kMusicBox, 90, 52, 80);
    w.voice(1, kWarmPad, 56, 76, 80);
    const Bar bars[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
    for (int b = 0; b < 8; ++b) {
        const double t = b * 4.0;
        const Bar& bar = bars[b % 4];
        w.chord(1, t, 3.9, bar.keys, 50);
        w.note(1, t, 3.9, bar.bass, 44);
        int i = 0;
        for (int k : bar.keys) {
            w.note(0, t + i, 1.2, k + 12, 58);
            w.note(0, t + i + 0.5, 1.0, k + 24, 40 + (b % 2) * 8);
            ++i;
        }
        w.note(0, t + 3, 1.2, *bar.keys.begin() + 19, 46);
    }
    return w.take();
}

Score winJingle() {
    // Trumpets and a glockenspiel up the C major chord, a held chord with a timpani roll.
    Writer w(132);
    w.voice(0, kTrumpet, 100, 50, 50);
    w.voice(1, kGlockenspiel, 82, 84, 60);
    w.voice(2, kStrings, 84, 64, 60);
    w.voice(3, kTimpani, 90, 64, 40);
    w.voice(4, kFrenchHorn, 80, 40, 50);
    w.voice(9, 0, 70, 64, 40);
    w.line(0, 0, {{0.33, 67}, {0.33, 72}, {0.34, 76}, {0.5, 79}, {0.5, 76}, {2.5, 84}}, 100, 0.92);
    w.line(1, 0, {{0.33, 79}, {0.33, 84}, {0.34, 88}, {0.5, 91}, {0.5, 88}, {1, 96}}, 80, 1.4);
    w.chord(2, 2, 2.5, {60, 64, 67, 72}, 86);
    w.chord(4, 2, 2.5, {55, 60, 64}, 80);
    for (int i = 0; i < 8; ++i) w.note(3, 1.5 + i * 0.0625, 0.06, 48, 50 + i * 6);
    w.note(3, 2, 1.5, 36, 100);
    w.note(9, 2, 1, kCrash, 70);
    w.note(9, 2, 1, kTriangle, 60);
    return w.take();
}

Score loseJingle() {
    // A muted trumpet sighs down four steps over a trombone, the last one bent low.
    Writer w(100);
    w.voice(0, kMutedTrumpet, 100, 54, 50);
    w.voice(1, kTrombone, 84, 76, 50);
    w.line(0, 0, {{0.9, 67}, {0.9, 66}, {0.9, 65}, {2.4, 64}}, 90, 0.9);
    w.line(1, 0, {{0.9, 55}, {0.9, 54}, {0.9, 53}, {2.4, 52}}, 80, 0.9);
    w.note(1, 2.7, 2.2, 40, 70);
    return w.take();
}

}  // namespace

Score scoreNamed(const std::string& name) {
    if (name == "menu") return menuTheme();
    if (name == "level") return levelTheme();
    if (name == "panel") return panelLoop();
    if (name == "win") return winJingle();
    if (name == "lose") return loseJingle();
    throw std::runtime_error("no score named " + name);
}
