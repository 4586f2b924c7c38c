#pragma once
// A scratch asset root for the fuzz targets that read files through FileUtils: small
// generated pictures that the fuzzed files may name, and the file under test written anew
// for every input.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/FileUtils.h"

namespace fuzz {

// Writes a w by h picture, PNG or (".jpg") JPEG, with a gradient so it is not trivial.
inline void writePicture(const std::string& path, int w, int h) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    FUZZ_CHECK(s != nullptr, "no surface: %s", SDL_GetError());
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 128;
            p[3] = static_cast<uint8_t>((x + y) % 2 ? 255 : 64);
        }
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const int rc = jpeg ? IMG_SaveJPG(s.get(), path.c_str(), 90) : IMG_SavePNG(s.get(), path.c_str());
    FUZZ_CHECK(rc == 0, "cannot write %s: %s", path.c_str(), IMG_GetError());
}

class ScratchAssets {
public:
    ScratchAssets() {
        quietLog();
        engine::FileUtils::getInstance().setAssetRoot(dir_.path());
        engine::FileUtils::getInstance().setSearchPaths({});
        // The names the seed corpora use.
        writePicture(path("sheet.png"), 64, 32);
        writePicture(path("dot.png"), 8, 8);
        writePicture(path("tiny.png"), 32, 16);
        writePicture(path("a.png"), 16, 16);
        writePicture(path("b png.png"), 16, 16);
        writePicture(path("photo.jpg"), 24, 8);
    }
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
    // Writes the input as `name` in the root, to be loaded by that name.
    void put(const std::string& name, const std::string& bytes) const { writeFile(path(name), bytes); }

private:
    ScratchDir dir_;
};

}  // namespace fuzz
