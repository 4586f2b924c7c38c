#pragma once
// Small generated PNG files for the tests that read pictures from disk.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// A straight-alpha RGBA PNG at `path` (its folders made); `pixel(x, y)` gives 0xRRGGBBAA.
inline ::testing::AssertionResult writePng(const std::filesystem::path& path, int w, int h,
                                           const std::function<uint32_t(int, int)>& pixel) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return ::testing::AssertionFailure() << "no surface for " << path << ": " << SDL_GetError();
    auto* bytes = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            uint8_t* px = bytes + y * s->pitch + x * 4;
            px[0] = uint8_t(c >> 24);
            px[1] = uint8_t(c >> 16);
            px[2] = uint8_t(c >> 8);
            px[3] = uint8_t(c);
        }
    const bool saved = IMG_SavePNG(s, path.string().c_str()) == 0;
    SDL_FreeSurface(s);
    if (!saved) return ::testing::AssertionFailure() << "cannot write " << path << ": " << IMG_GetError();
    return ::testing::AssertionSuccess();
}

// A PNG of one colour, 0xRRGGBBAA.
inline ::testing::AssertionResult writeSolidPng(const std::filesystem::path& path, int w, int h,
                                                uint32_t rgba = 0xffffffffu) {
    return writePng(path, w, h, [rgba](int, int) { return rgba; });
}

}  // namespace testsupport
