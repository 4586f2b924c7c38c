/*
 * Measures the loudness of a sound over its whole length and rescales it in place to meet a
 * target. The measuring helper feeds a temporary stereo copy to a fresh libebur128 state on each
 * call, so nothing carries over between readings. Matching alternates gain, peak limiting and a
 * new reading, because limiting shifts the loudness the gain has just set.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kBlockFrames = kSampleRate * 4 / 10;

double measure(const Sound& sound) {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(2, kSampleRate, EBUR128_MODE_I), [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) throw std::runtime_error("libebur128 does not start");
    const size_t frames = std::max(sound.frames(), kBlockFrames);
    std::vector<float> stereo(frames * 2, 0.0f);
    for (size_t i = 0; i < sound.frames(); ++i) {
        stereo[2 * i] = sound.samples[i * sound.channels];
        stereo[2 * i + 1] = sound.samples[i * sound.channels + (sound.channels > 1 ? 1 : 0)];
    }
    if (ebur128_add_frames_float(state.get(), stereo.data(), frames) != EBUR128_SUCCESS)
        throw std::runtime_error("libebur128 refuses the samples");
    // Silence leaves this at minus infinity, which matchLoudness tests for before it computes a
    // gain.
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS)
        throw std::runtime_error("libebur128 gives no loudness");
    return lufs;
}

void scale(Sound& sound, double gain) {
    for (float& s : sound.samples) s = static_cast<float>(s * gain);
}

// Peaks above `knee` are bent smoothly towards `ceiling`, which they never reach.
void softLimit(Sound& sound, float ceiling) {
    const float knee = ceiling * 0.7f, room = ceiling - knee;
    for (float& s : sound.samples) {
        const float a = std::abs(s);
        if (a <= knee) continue;
        // tanh has slope 1 at zero, so the curve leaves the knee without a corner. With ceiling
        // 1.0 the knee is 0.7 and the room 0.3: a sample of 1.0 becomes 0.7 + 0.3 * tanh(1), about
        // 0.93.
        s = std::copysign(knee + room * std::tanh((a - knee) / room), s);
    }
}

}  // namespace

double integratedLoudness(const Sound& sound) { return measure(sound); }

float samplePeak(const Sound& sound) {
    float peak = 0;
    for (float s : sound.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void matchLoudness(Sound& sound, double targetLufs, float ceiling) {
    double lufs = measure(sound);
    if (!std::isfinite(lufs)) throw std::runtime_error("sound came out silent");
    // Limiting takes a little loudness away, which the next round gives back.
    for (int round = 0; round < 8 && std::abs(lufs - targetLufs) > 0.05; ++round) {
        // Turns a level difference in dB into an amplitude factor: from -22 to -16 LUFS is 6 dB,
        // so 10^0.3, about 2.
        scale(sound, std::pow(10.0, (targetLufs - lufs) / 20.0));
        if (samplePeak(sound) > ceiling) softLimit(sound, ceiling);
        lufs = measure(sound);
    }
    // Matters when the loop ran no round: a sound already at the target may still peak above the
    // ceiling.
    if (samplePeak(sound) > ceiling) softLimit(sound, ceiling);
    lufs = measure(sound);
    if (std::abs(lufs - targetLufs) > 0.25)
        throw std::runtime_error("cannot bring the sound to " + std::to_string(targetLufs) +
                                 " LUFS (it stays at " + std::to_string(lufs) + ")");
}
