#pragma once
// Test helpers: a temporary asset root with small generated pictures and text files. The
// FileUtils root and search paths are restored when it goes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/BitmapFont.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"

namespace enginetest {

class TempAssetRoot {
public:
    TempAssetRoot() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("bonbon-engine-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        auto& files = engine::FileUtils::getInstance();
        oldRoot_ = files.getAssetRoot();
        oldPaths_ = files.getSearchPaths();
        files.setAssetRoot(dir_.string());
        files.setSearchPaths({});
    }
    ~TempAssetRoot() {
        auto& files = engine::FileUtils::getInstance();
        files.setAssetRoot(oldRoot_);
        files.setSearchPaths(oldPaths_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void writeText(const std::string& name, const std::string& text) const {
        auto p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // A straight-alpha RGBA PNG; `pixel(x, y)` gives 0xRRGGBBAA.
    void writePng(const std::string& name, int w, int h,
                  const std::function<uint32_t(int, int)>& pixel) const {
        auto p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* bytes = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = pixel(x, y);
                uint8_t* px = bytes + y * s->pitch + x * 4;
                px[0] = uint8_t(c >> 24);
                px[1] = uint8_t(c >> 16);
                px[2] = uint8_t(c >> 8);
                px[3] = uint8_t(c);
            }
        IMG_SavePNG(s, p.string().c_str());
        SDL_FreeSurface(s);
    }
    void writePng(const std::string& name, int w, int h, uint32_t rgba = 0xffffffffu) const {
        writePng(name, w, h, [rgba](int, int) { return rgba; });
    }

private:
    std::filesystem::path dir_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

// An Apple XML plist document around `body` (the root value).
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Empties the resource caches so a test sees only what it loads.
inline void clearResourceCaches() {
    engine::AnimationCache::getInstance().removeAll();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::BitmapFont::purgeCache();
    engine::TextureCache::getInstance().removeAllTextures();
}

// An atlas "sheet.plist" over a 64x32 "sheet.png" holding the given frames (name, x, y, w, h).
struct FrameSpec {
    std::string name;
    int x, y, w, h;
};
inline void writeAtlas(const TempAssetRoot& root, const std::string& plistName, const std::string& pngName,
                       int texW, int texH, const std::vector<FrameSpec>& frames, double scale = 1.0) {
    root.writePng(pngName, texW, texH);
    std::string body =
        "<dict><key>texture</key><string>" + std::filesystem::path(pngName).filename().string() +
        "</string><key>scale</key><real>" + std::to_string(scale) + "</real><key>frames</key><dict>";
    for (const auto& f : frames)
        body += "<key>" + f.name + "</key><dict><key>x</key><integer>" + std::to_string(f.x) +
                "</integer><key>y</key><integer>" + std::to_string(f.y) + "</integer><key>w</key><integer>" +
                std::to_string(f.w) + "</integer><key>h</key><integer>" + std::to_string(f.h) +
                "</integer></dict>";
    root.writeText(plistName, plist(body + "</dict></dict>"));
}

}  // namespace enginetest
