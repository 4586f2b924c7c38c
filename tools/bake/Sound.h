// Samples of one baked sound: 44.1 kHz floats (-1..1), interleaved when stereo.
#pragma once

#include <cstddef>
#include <vector>

constexpr int kSampleRate = 44100;

struct Sound {
    int channels = 1;
    std::vector<float> samples;

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};
