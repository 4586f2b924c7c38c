/*
 * Copies texel areas within and between RGBA pictures, row by row because the pictures may differ
 * in width.
 */
#include "Image.h"

#include <cstring>

void Image::blit(const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row)
        std::memcpy(at(x, y + row), src.at(0, row), static_cast<size_t>(src.width) * 4);
}

void Image::extrude(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        if (x > 0) std::memcpy(at(x - 1, y + row), at(x, y + row), 4);
        if (x + w < width) std::memcpy(at(x + w, y + row), at(x + w - 1, y + row), 4);
    }
    // The side columns are already written, so rows widened by them fill the corners too. A side
    // on the picture's border is left out.
    const int left = x > 0 ? x - 1 : x;
    const int right = x + w < width ? x + w : x + w - 1;
    const size_t span = static_cast<size_t>(right - left + 1) * 4;
    if (y > 0) std::memcpy(at(left, y - 1), at(left, y), span);
    if (y + h < height) std::memcpy(at(left, y + h), at(left, y + h - 1), span);
}
