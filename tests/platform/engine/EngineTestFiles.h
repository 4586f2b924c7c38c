#pragma once
// Test helpers: a temporary asset root with small generated pictures and text files. The
// FileUtils root and search paths are restored when it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/PngFile.h"
#include "../../support/TempDir.h"
#include "platform/engine/Animation.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/BitmapFont.h"

namespace enginetest {

class TempAssetRoot {
public:
    TempAssetRoot() {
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
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

    void writeText(const std::string& name, const std::string& text) const {
        auto p = dir_.path() / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // A straight-alpha RGBA PNG; `pixel(x, y)` gives 0xRRGGBBAA.
    void writePng(const std::string& name, int w, int h,
                  const std::function<uint32_t(int, int)>& pixel) const {
        (void)testsupport::writePng(dir_.path() / name, w, h, pixel);
    }
    void writePng(const std::string& name, int w, int h, uint32_t rgba = 0xffffffffu) const {
        (void)testsupport::writeSolidPng(dir_.path() / name, w, h, rgba);
    }

private:
    testsupport::TempDir dir_{"bonbon-engine-"};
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
    engine::ParticleSystem::clearCache();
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
