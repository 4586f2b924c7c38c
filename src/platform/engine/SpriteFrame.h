#pragma once
// A rectangle of a texture and its size in design units. Atlases store art at `scale`
// texels per unit (see the atlas format in SpriteFrameCache.cpp).
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/Texture2D.h"

namespace engine {

struct SpriteFrame {
    std::shared_ptr<Texture2D> texture;
    Rect rectInTexels;   // origin at the top-left of the texture
    float scale = 1.0f;  // texels per design unit
    std::string name;
    Size sizeInUnits() const { return rectInTexels.size / scale; }
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Loads an atlas .plist and its texture; false (with a log line) when either is missing
    // or malformed, in which case nothing of that file is added. A bad frame is left out
    // with a log line and the rest of the file loads.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Several atlases at once, their textures decoded in parallel; true when all loaded.
    bool addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    // Starts decoding the textures of these atlases on worker threads once the image files
    // `before` are decoded (TextureCache::prefetchImages); loading them later only uploads.
    void prefetchTextures(const std::vector<std::string>& plists, std::vector<std::string> before = {});
    std::shared_ptr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    void addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name);
    // Where a loaded atlas holds a copy of this picture file (its "images"); null when none.
    // The name is looked up as FileUtils finds files.
    std::shared_ptr<SpriteFrame> getImageFrame(const std::string& imageFile);
    bool isLoaded(const std::string& plist) const;
    // True the first time a missing frame name is reported, so each is logged once.
    bool firstMiss(const std::string& name);
    void removeAll();
    size_t size() const;

private:
    SpriteFrameCache();
    static std::string normalPath(const std::string& path);
    std::vector<std::string> texturesOf(const std::vector<std::string>& plists) const;
    std::unordered_map<std::string, std::shared_ptr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::shared_ptr<SpriteFrame>> imageFrames_;  // by normal full path
    // Answers of getImageFrame by asked name (null too), for one FileUtils generation.
    std::unordered_map<std::string, std::shared_ptr<SpriteFrame>> imageLookups_;
    uint64_t lookupGeneration_ = 0;
    std::set<std::string> loadedFiles_;  // resolved paths
    std::set<std::string> missed_;
};

}  // namespace engine
