/*
 * Plays a list of notes through a software synthesizer offline and returns interleaved stereo
 * samples. Times in beats become frame positions, and each note splits into an on and an off event
 * in one sorted list. The synth then advances from event to event, filling separate left and right
 * buffers. At the end a looping score has its overhang folded back, while a one-shot is trimmed
 * and faded. Setup has a fixed order: settings, synth, sound font, channels, then events.
 */
#include "MidiRender.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The free function is part of the type, so the smart pointers below need no deleter argument when
// they are built.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, Deleter<fluid_settings_t, delete_fluid_settings>>;
using SynthPtr = std::unique_ptr<fluid_synth_t, Deleter<fluid_synth_t, delete_fluid_synth>>;

// A one-shot ends when its last note has rung out this long.
constexpr double kTailSeconds = 2.5;

struct Event {
    size_t frame;
    bool on;
    int channel, key, velocity;
};

}  // namespace

Sound renderScore(const Score& score, const std::string& soundFont) {
    // FluidSynth logs to the terminal by default; its errors come back through the calls.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    // Declared before the synth so that it is destroyed after it; FluidSynth needs the settings to
    // outlive the synth made from them.
    SettingsPtr settings(new_fluid_settings());
    if (!settings) throw std::runtime_error("FluidSynth does not start");
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    SynthPtr synth(new_fluid_synth(settings.get()));
    if (!synth) throw std::runtime_error("FluidSynth does not start");
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the sound font " + soundFont);
    // Group -1 applies the value to all effect groups of the synth.
    fluid_synth_set_reverb_group_roomsize(synth.get(), -1, 0.45);
    fluid_synth_set_reverb_group_damp(synth.get(), -1, 0.4);
    fluid_synth_set_reverb_group_width(synth.get(), -1, 0.9);
    fluid_synth_set_reverb_group_level(synth.get(), -1, 0.6);
    for (const Score::Voice& v : score.voices) {
        // The drum channel keeps its default kit. The controllers that follow are 7 volume, 10
        // pan, 91 reverb send and 93 chorus send.
        if (v.channel != 9) fluid_synth_program_change(synth.get(), v.channel, v.program);
        fluid_synth_cc(synth.get(), v.channel, 7, v.volume);
        fluid_synth_cc(synth.get(), v.channel, 10, v.pan);
        fluid_synth_cc(synth.get(), v.channel, 91, v.reverb);
        fluid_synth_cc(synth.get(), v.channel, 93, 0);
    }

    const double framesPerBeat = kSampleRate * 60.0 / score.tempo;
    // Rounds each absolute position rather than summing rounded lengths, so errors do not build up
    // over a long score. At tempo 120 a beat lasts half a second, or kSampleRate / 2 frames.
    const auto at = [&](double beat) { return static_cast<size_t>(std::llround(beat * framesPerBeat)); };
    std::vector<Event> events;
    double lastBeat = 0;
    for (const Score::Note& n : score.notes) {
        events.push_back({at(n.beat), true, n.channel, n.key, n.velocity});
        events.push_back({at(n.beat + n.length), false, n.channel, n.key, 0});
        lastBeat = std::max(lastBeat, n.beat + n.length);
    }
    // Offs before ons at one frame, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // Events equal in both frame and kind keep the order of the score, thanks to the stable
        // sort.
        return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
    });
    const size_t tail = static_cast<size_t>(kTailSeconds * kSampleRate);
    // Zero selects the one-shot path after rendering.
    const size_t loopFrames = score.loopBeats > 0 ? at(score.loopBeats) : 0;
    const size_t total = (loopFrames ? std::max(loopFrames, at(lastBeat)) : at(lastBeat)) + tail;

    std::vector<float> left(total), right(total);
    size_t pos = 0;
    const auto renderTo = [&](size_t end) {
        while (pos < end) {
            // Renders in blocks of at most 4096 frames, which also keeps the count within an int.
            // When `end` is not beyond `pos` nothing is rendered, so events at one frame take
            // effect together.
            const int n = static_cast<int>(std::min<size_t>(end - pos, 4096));
            if (fluid_synth_write_float(synth.get(), n, left.data() + pos, 0, 1, right.data() + pos, 0, 1) !=
                FLUID_OK)
                throw std::runtime_error("FluidSynth failed to render");
            pos += static_cast<size_t>(n);
        }
    };
    for (const Event& e : events) {
        // The sound before the event is written first, so the note change can touch only frames
        // from e.frame on.
        renderTo(e.frame);
        if (e.on)
            fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    renderTo(total);

    Sound out;
    out.channels = 2;
    if (loopFrames) {
        // What rings on past the loop's end sounds again over its start, so it joins itself.
        for (size_t i = loopFrames; i < total; ++i) {
            // The modulo wraps an overhang longer than the loop several times: with a loop of 100
            // frames, frame 250 lands on 50. Writes stay below loopFrames, so the frames still to
            // be read are unchanged.
            left[i % loopFrames] += left[i];
            right[i % loopFrames] += right[i];
        }
        left.resize(loopFrames);
        right.resize(loopFrames);
    } else {
        // Cut the silence after the last ring, then fade the last 20 ms out.
        size_t end = total;
        while (end > 0 && std::abs(left[end - 1]) < 1e-4f && std::abs(right[end - 1]) < 1e-4f) --end;
        left.resize(end);
        right.resize(end);
        const size_t fade = std::min<size_t>(end, kSampleRate / 50);
        for (size_t i = 0; i < fade; ++i) {
            // Runs backwards from the last frame, which gets gain 0. With a fade of 4 frames the
            // gains from the end are 0, 0.25, 0.5 and 0.75.
            const float k = static_cast<float>(i) / static_cast<float>(fade);
            left[end - 1 - i] *= k;
            right[end - 1 - i] *= k;
        }
    }
    out.samples.resize(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        out.samples[2 * i] = left[i];
        out.samples[2 * i + 1] = right[i];
    }
    // Only a one-shot can be empty here, when trimming removed every frame; a silent loop keeps
    // its loopFrames.
    if (out.samples.empty()) throw std::runtime_error("the score came out silent");
    return out;
}
