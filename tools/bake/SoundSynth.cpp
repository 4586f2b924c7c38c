/*
 * Turns one recipe into mono samples by adding simple voices (decaying bells, sustained tones,
 * pitch glides, filtered noise, metallic strikes) into one sample buffer. The recipe's kind picks
 * which voices play, when and how loud, and a few recipe values override the built-in notes, step
 * and length. Voices only ever add, so they may overlap freely and the sum may pass 1 until it is
 * scaled to the wanted peak. Effects are then faded at both ends, while music uses a buffer that
 * wraps around and skips the fades, so it can loop. No synthesis state outlives a call.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Equal temperament around note 69 = 440 Hz: twelve semitones double the pitch, so note 81 gives
// 880 Hz. Fractional notes work as well.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Small deterministic noise source, so every bake gives the same files.
class Noise {
public:
    // The seed must not be zero: shifts and exclusive-ors of zero stay zero, and every sample
    // would then be -1.
    explicit Noise(uint32_t seed) : state_(seed) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it to -1..1.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// One-pole low-pass, enough to soften noise.
class LowPass {
public:
    float run(float x, double cutoff) {
        // The coefficient is worked out anew for each sample, so the cutoff may move during a
        // sound while y_ carries on without a jump. At 1500 Hz it is 1 - exp(-0.214), about 0.19:
        // each output moves 19 % of the way to the input.
        const double a = 1.0 - std::exp(-kTau * cutoff / kSampleRate);
        y_ += static_cast<float>(a) * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// The mix that all voices add into. Its size is fixed at construction, and add() alone decides
// what happens to samples past the end, so a voice never has to check its own length.
class Buffer {
public:
    explicit Buffer(double seconds, bool wrap = false)
        : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0f), wrap_(wrap) {}

    void add(size_t index, float value) {
        // Past the end, a one-shot drops the sample, while a wrapping buffer folds it back to the
        // start. That carries the tails of a loop's last notes into its opening, as if the loop
        // had already played once.
        if (index >= samples_.size()) {
            if (!wrap_) return;
            index %= samples_.size();
        }
        samples_[index] += value;
    }
    size_t size() const { return samples_.size(); }
    std::vector<float>& data() { return samples_; }

    // A bell-like plucked note: a few harmonics, soft attack, exponential decay.
    void bell(double start, double note, double length, double gain, double brightness = 0.35) {
        const double hz = midiToHz(note);
        const size_t begin = static_cast<size_t>(start * kSampleRate);
        // The length also sets the decay: the envelope has fallen to exp(-5), about 0.7 %, when
        // the note is cut, so the cut is barely audible.
        const size_t count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0 / length);
            // The upper partials die faster than the fundamental, so the strike is bright and the
            // tail nearly a pure sine. The third sits at 3.01 instead of 3, which keeps it
            // drifting against the others.
            const double v = std::sin(kTau * hz * t) +
                             brightness * std::sin(kTau * 2 * hz * t) * std::exp(-t * 8) +
                             0.12 * std::sin(kTau * 3.01 * hz * t) * std::exp(-t * 14);
            add(begin + i, static_cast<float>(gain * env * v));
        }
    }

    // A soft sustained tone (pad or bass): slow attack and release, optional triangle colour.
    void tone(double start, double note, double length, double gain, double attack, double release,
              double triangle) {
        const double hz = midiToHz(note);
        const size_t begin = static_cast<size_t>(start * kSampleRate);
        // The release is added after the length, so a tone occupies length + release seconds.
        const size_t count = static_cast<size_t>((length + release) * kSampleRate);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double env = std::min(1.0, t / attack);
            if (t > length) env *= std::exp(-(t - length) * 5.0 / release);
            const double phase = std::fmod(hz * t, 1.0);
            // Triangle wave from the phase 0..1: it is 1 at phase 0, 0 at 0.25 and -1 at 0.5, then
            // climbs back.
            const double tri = 4 * std::abs(phase - 0.5) - 1;
            const double v = (1 - triangle) * std::sin(kTau * hz * t) + triangle * tri;
            add(begin + i, static_cast<float>(gain * env * v));
        }
    }

    // A tone whose pitch glides exponentially from hz0 to hz1.
    void glide(double start, double hz0, double hz1, double length, double gain, double decay) {
        const size_t begin = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double hz = hz0 * std::pow(hz1 / hz0, t / length);
            // The phase is summed sample by sample because the pitch changes: sin(kTau * hz * t)
            // with a moving hz would bend the pitch further than asked. The ratio hz1 / hz0 needs
            // both ends above zero; halfway from 140 to 38 Hz the pitch is their geometric mean,
            // about 73 Hz.
            phase += hz / kSampleRate;
            // The last factor falls linearly to zero, so the glide ends silent even when decay is
            // small.
            const double env = std::min(1.0, t / 0.003) * std::exp(-t * decay) * (1 - t / length);
            add(begin + i, static_cast<float>(gain * env * std::sin(kTau * phase)));
        }
    }

    // Filtered noise with a cutoff moving from c0 to c1.
    void hiss(double start, double length, double gain, double c0, double c1, double decay, uint32_t seed,
              bool highPass = false) {
        // Noise and filter start fresh in every call, so equal arguments give equal samples.
        // Layered hisses need different seeds, or they would repeat the same noise.
        Noise noise(seed);
        LowPass low;
        const size_t begin = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double cutoff = c0 * std::pow(c1 / c0, t / length);
            const float n = noise.next();
            float v = low.run(n, cutoff);
            // The input minus its low-pass is what lies above the cutoff, so one filter serves
            // both cases.
            if (highPass) v = n - v;
            const double env = std::min(1.0, t / 0.002) * std::exp(-t * decay) * (1 - t / length);
            add(begin + i, static_cast<float>(gain * env * v));
        }
    }

    // Inharmonic metallic strike.
    void metal(double start, double hz, double length, double gain) {
        // The partials are not whole multiples of the base, which makes the ear hear metal and not
        // a note. In the loop below, partial k has fallen to exp(-(6 + 6k)) at the end, so the
        // highest fade first.
        const double ratios[] = {1.0, 2.76, 5.40, 8.93};
        const double weights[] = {1.0, 0.6, 0.35, 0.2};
        const size_t begin = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += weights[k] * std::sin(kTau * hz * ratios[k] * t) * std::exp(-t * (6 + 6 * k) / length);
            add(begin + i, static_cast<float>(gain * std::min(1.0, t / 0.001) * v));
        }
    }

private:
    std::vector<float> samples_;
    bool wrap_;
};

void normalise(std::vector<float>& samples, double gain) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // An all-zero or empty buffer is refused here, before the peak is used as a divisor.
    if (peak <= 0) throw std::runtime_error("sound came out silent");
    const float k = static_cast<float>(gain) / peak;
    for (float& s : samples) s *= k;
}

// Half-cosine fades at both ends, so an effect starts and ends at zero without a click; the
// fade-in is short enough to keep a strike's attack.
void fadeEnds(std::vector<float>& samples) {
    const auto ramp = [&](size_t length, auto&& index) {
        // Each fade covers at most a quarter of the samples, so the two cannot meet in a very
        // short sound. Normally they take 132 samples at the start and 661 at the end.
        length = std::min(length, samples.size() / 4);
        for (size_t i = 0; i < length; ++i)
            samples[index(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / length));
    };
    // The index function maps fade steps to samples: this one counts forward from the first, the
    // next backward from the last. Step 0 has gain 0 in both, so both outermost samples become
    // exactly zero.
    ramp(static_cast<size_t>(kFadeInSeconds * kSampleRate), [](size_t i) { return i; });
    ramp(static_cast<size_t>(kFadeOutSeconds * kSampleRate),
         [&](size_t i) { return samples.size() - 1 - i; });
}

// Notes in the recipe replace the whole fallback list, so their count may differ from it; callers
// loop over the size they get.
std::vector<double> notesOr(const Recipe& r, std::vector<double> fallback) {
    return r.has("notes") ? r.numbers("notes") : fallback;
}

// A gentle loop: C Am F G C Am Dm G at 84 beats a minute, bell melody over pad and bass.
std::vector<float> music(const Recipe& r) {
    const double beat = 60.0 / r.number("tempo", 84);
    const double eighth = beat / 2, bar = beat * 4;
    // Eight bars of four beats: at tempo 84 a beat lasts 0.714 s and the loop 22.86 s. The last
    // bar's pad starts at 20 s and rings until about 23.31 s, so its final 0.46 s wraps onto the
    // opening.
    Buffer out(bar * 8, true);
    const int roots[8] = {48, 45, 41, 43, 48, 45, 50, 43};
    const int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67},
                              {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {59, 62, 67}};
    // start and len count eighths within the bar; midi is the note number.
    struct Note {
        int start, midi, len;
    };
    const std::vector<std::vector<Note>> melody = {
        {{0, 76, 2}, {2, 79, 2}, {4, 76, 1}, {5, 74, 1}, {6, 72, 2}},
        {{0, 72, 1}, {1, 74, 1}, {2, 76, 2}, {4, 81, 2}, {6, 79, 2}},
        {{0, 77, 2}, {2, 76, 1}, {3, 74, 1}, {4, 72, 2}, {6, 69, 2}},
        {{0, 71, 2}, {2, 74, 2}, {4, 79, 3}, {7, 77, 1}},
        {{0, 76, 2}, {2, 79, 1}, {3, 81, 1}, {4, 84, 2}, {6, 79, 2}},
        {{0, 81, 2}, {2, 79, 1}, {3, 76, 1}, {4, 72, 2}, {6, 76, 2}},
        {{0, 77, 2}, {2, 74, 2}, {4, 77, 1}, {5, 81, 1}, {6, 79, 2}},
        {{0, 79, 2}, {2, 77, 1}, {3, 74, 1}, {4, 71, 2}, {6, 74, 2}},
    };
    for (int b = 0; b < 8; ++b) {
        const double t0 = b * bar;
        // Attack and release overlap from bar to bar: the chord holds 95 % of its bar and then
        // releases for 0.6 s under the next one's slow attack, so the pad does not pause.
        for (int n : chords[b]) out.tone(t0, n, bar * 0.95, 0.07, 0.4, 0.6, 0.15);
        out.tone(t0, roots[b], beat * 1.6, 0.30, 0.01, 0.25, 0.5);
        // The second bass note is a fifth (7 semitones) above the root, on the third beat.
        out.tone(t0 + 2 * beat, roots[b] + 7, beat * 1.3, 0.24, 0.01, 0.25, 0.5);
        for (const Note& n : melody[b])
            out.bell(t0 + n.start * eighth, n.midi, std::max(0.5, n.len * eighth * 1.6), 0.22);
        // Arpeggio sparkle an octave up on the off-beats.
        for (int e = 1; e < 8; e += 2)
            out.bell(t0 + e * eighth, chords[b][(e / 2) % 3] + 12, 0.35, 0.05, 0.1);
        // Soft ticks halfway through each eighth, every second one louder. The seed 7 + b * 8 + e
        // runs from 7 to 70 without repeats, so no two ticks share their noise.
        for (int e = 0; e < 8; ++e)
            out.hiss(t0 + e * eighth + eighth * 0.5, 0.05, e % 2 ? 0.03 : 0.015, 6000, 9000, 60,
                     7 + b * 8 + e, true);
    }
    // data() returns a reference to the local buffer's vector, so the move hands over about a
    // million floats without copying them.
    return std::move(out.data());
}

}  // namespace

Sound synthesize(const Recipe& r) {
    const std::string kind = r.text("kind");
    const double step = r.number("step", 0.06);
    std::vector<float> samples;
    if (kind == "music") {
        samples = music(r);
        normalise(samples, r.number("gain", 0.6));
        return {1, std::move(samples)};  // no fade: the loop must join seamlessly
    }
    // The length is a hard limit: voices running past it are cut without an error. The default
    // fanfare ends at 0.24 + 0.6 + 0.6 = 1.44 s, so it needs a longer length= than the default 0.5
    // to be heard whole. Music never gets here; its length follows from the tempo.
    Buffer out(r.number("length", 0.5));
    if (kind == "chime") {
        const auto notes = notesOr(r, {76, 83});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(i * step, notes[i], 0.35, 1.0);
        out.glide(0, 900, 500, 0.05, 0.3, 20);
    } else if (kind == "pop") {
        out.glide(0, r.number("f0", 900), r.number("f1", 300), 0.09, 1.0, 20);
        out.hiss(0, 0.03, 0.4, 3000, 1500, 60, 3);
    } else if (kind == "sweep") {
        out.hiss(0, out.size() / double(kSampleRate), 1.0, 400, 7000, 3, 11);
        out.glide(0.02, 300, 1500, 0.35, 0.35, 4);
        out.bell(0.05, 84, 0.3, 0.25);
    } else if (kind == "boom") {
        out.glide(0, 140, 38, 0.6, 1.0, 5);
        out.hiss(0, 0.5, 0.9, 2500, 150, 6, 5);
    } else if (kind == "crack") {
        // Four bursts 35 ms apart, each weaker than the last: 0.8, 0.68, 0.56, 0.44.
        for (int i = 0; i < 4; ++i) out.hiss(i * 0.035, 0.06, 0.8 - i * 0.12, 5000, 2500, 40, 20 + i, true);
        const auto notes = notesOr(r, {96, 100, 103});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(0.03 + i * 0.05, notes[i], 0.25, 0.3, 0.1);
    } else if (kind == "clank") {
        out.metal(0, 620, 0.35, 0.8);
        out.metal(0.09, 830, 0.3, 0.6);
        out.hiss(0, 0.05, 0.4, 6000, 3000, 50, 9, true);
    } else if (kind == "boing") {
        const size_t count = out.size();
        // The phase is summed as in glide(), since the pitch sags from 330 Hz to 65 % of that over
        // the sound while wobbling by 6 % fourteen times a second.
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double hz =
                330 * (1 - 0.35 * t / (count / double(kSampleRate))) * (1 + 0.06 * std::sin(kTau * 14 * t));
            phase += hz / kSampleRate;
            out.add(i,
                    static_cast<float>(std::min(1.0, t / 0.01) * std::exp(-t * 7) * std::sin(kTau * phase)));
        }
    } else if (kind == "sparkle") {
        const auto notes = notesOr(r, {72, 76, 79, 84, 88, 91, 96});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(i * step, notes[i], 0.5, 0.7);
        out.hiss(0, 0.8, 0.25, 4000, 9000, 3, 17, true);
        out.glide(0, 200, 1600, 0.5, 0.3, 3);
    } else if (kind == "fanfare") {
        const auto notes = notesOr(r, {72, 76, 79, 84});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(i * step, notes[i], 0.6, 0.8);
        // The closing chord enters where the next note of the run would have, so it follows the
        // number of notes: four at step 0.06 put it at 0.24 s.
        const double end = notes.size() * step;
        for (double n : {72.0, 76.0, 79.0, 84.0}) out.tone(end, n, 0.6, 0.25, 0.02, 0.6, 0.3);
    } else if (kind == "sad") {
        const auto notes = notesOr(r, {67, 66, 65, 62});
        for (size_t i = 0; i < notes.size(); ++i)
            out.tone(i * step, notes[i], i + 1 == notes.size() ? 0.6 : step * 0.9, 0.6, 0.02, 0.3, 0.6);
    } else if (kind == "collect") {
        const auto notes = notesOr(r, {84, 91});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(i * step, notes[i], 0.3, 0.8, 0.5);
    } else if (kind == "click") {
        // A light tap: a short high tick over a soft body.
        out.glide(0, 2400, 1700, 0.03, 1.0, 60);
        out.glide(0, 520, 380, 0.05, 0.5, 40);
        out.hiss(0, 0.012, 0.35, 6000, 4000, 200, 31, true);
    } else if (kind == "swipe") {
        // Air rushing past: noise whose band rises and swells, then falls away.
        Noise noise(41);
        // Subtracting the lower low-pass from the higher leaves the band between them. Both must
        // run on the same noise sample each time, or the shared low part would not cancel.
        LowPass low, floor;
        const size_t count = out.size();
        for (size_t i = 0; i < count; ++i) {
            // Here t is the fraction of the sound played, not seconds, so the sweep stretches with
            // length=. The power 0.7 in the swell moves its peak forward to about 37 % of the way.
            const double t = static_cast<double>(i) / count;
            const float n = noise.next();
            const float band = low.run(n, 700 + 4500 * t) - floor.run(n, 250 + 1500 * t);
            out.add(i, static_cast<float>(std::sin(std::numbers::pi * std::pow(t, 0.7)) * band));
        }
        out.glide(0.01, 500, 900, out.size() / double(kSampleRate) - 0.01, 0.08, 6);
    } else if (kind == "lock") {
        // A shut latch: a dull knock and a small metallic rattle.
        out.glide(0, 240, 150, 0.12, 1.0, 25);
        out.metal(0.005, 1180, 0.16, 0.22);
        out.metal(0.07, 1420, 0.12, 0.14);
        out.hiss(0, 0.02, 0.3, 2500, 900, 120, 43);
    } else if (kind == "thud") {
        // Candies settling: a soft low bump.
        out.glide(0, r.number("f0", 190), r.number("f1", 95), 0.1, 1.0, 30);
        out.hiss(0, 0.03, 0.25, 1400, 500, 90, 47);
    } else if (kind == "tick") {
        // A wood-block tick with a faint echo of itself.
        for (int k = 0; k < 2; ++k) {
            const double g = k ? 0.35 : 1.0;
            out.glide(k * 0.11, 1650, 1500, 0.05, g, 70);
            out.glide(k * 0.11, 3300, 3000, 0.03, g * 0.3, 110);
        }
    } else if (kind == "shuffle") {
        // Cards riffled: a run of quick ticks, then a rising pair of bells.
        for (int i = 0; i < 9; ++i)
            out.hiss(i * 0.035, 0.03, 0.5 + 0.04 * i, 3500 + 300 * i, 1800, 90, 50 + i, true);
        // The last riffle tick starts at 8 * 0.035 = 0.28 s and is over by 0.31 s, just before
        // this bell.
        out.bell(0.32, 79, 0.3, 0.35, 0.2);
        out.bell(0.40, 86, 0.35, 0.35, 0.2);
    } else if (kind == "starpop") {
        // A cork pop that rises into a sparkle.
        out.glide(0, 380, 1500, 0.07, 1.0, 15);
        const auto notes = notesOr(r, {88, 95, 100});
        for (size_t i = 0; i < notes.size(); ++i) out.bell(0.05 + i * step, notes[i], 0.35, 0.5, 0.5);
        out.hiss(0.04, 0.4, 0.12, 6000, 10000, 6, 53, true);
    } else if (kind == "alert") {
        // Two soft beeps, the second lower.
        const auto notes = notesOr(r, {81, 76});
        for (size_t i = 0; i < notes.size(); ++i)
            out.tone(i * step, notes[i], step * 0.6, 0.8, 0.005, 0.05, 0.5);
    } else {
        // The origin tells which recipe holds the bad kind.
        throw std::runtime_error(r.origin + ": unknown sound kind " + kind);
    }
    samples = std::move(out.data());
    // Scaling comes before the fades, so the peak is measured on the whole mix; a peak inside a
    // fade ends up below the gain.
    normalise(samples, r.number("gain", 0.8));
    fadeEnds(samples);
    return {1, std::move(samples)};
}
