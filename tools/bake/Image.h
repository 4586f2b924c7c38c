// A straight-alpha RGBA8 picture, rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    // Copies src with its top-left at (x, y); src must fit.
    void blit(const Image& src, int x, int y);
    // Repeats the edge texels of the w x h area at (x, y) one texel outwards.
    void extrude(int x, int y, int w, int h);
};
