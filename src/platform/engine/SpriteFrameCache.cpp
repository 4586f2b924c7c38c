// Atlas file format (<name>.plist beside its PNG), an Apple XML property list:
//   root dict:
//     "texture"  string   PNG file name, in the folder of the plist
//     "scale"    real     texels per design unit (default 1)
//     "frames"   dict     frame name -> dict of integer "x", "y", "w", "h" in texels,
//                         origin at the top-left of the texture
//     "images"   dict     optional: picture file (path under the asset root) -> the same
//                         rectangle dict, where a copy of that file lies at 1 texel a unit.
//                         A sprite or font asking for that file draws from the atlas instead
//                         (one texture fewer to switch to); entries whose file is not there
//                         are left out, so the file itself stays the fallback.
// A frame's size in design units is its size in texels / scale. A frame that is not four
// integers lying inside the texture is left out with a log line and the others load; a
// fault of the file itself (no texture, no frames dict, a bad scale) refuses it as a whole.
#include <cmath>
#include <filesystem>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/Plist.h"

namespace engine {

namespace {
constexpr double kMaxScale = 64.0;
}

SpriteFrameCache::SpriteFrameCache() {
    // Frames hold textures: the texture cache (and the director before it) must outlive us.
    TextureCache::getInstance();
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    if (path.empty()) {
        ENGINE_LOG_ERROR("atlas \"%s\": file not found", plist.c_str());
        return false;
    }
    if (loadedFiles_.count(path)) return true;
    PlistError error;
    std::optional<PlistValue> root = loadPlist(path, &error);
    if (!root) {
        ENGINE_LOG_ERROR("atlas \"%s\": %s: %s", plist.c_str(), plistErrorName(error.code),
                         error.message.c_str());
        return false;
    }
    auto bad = [&](const std::string& why) {
        ENGINE_LOG_ERROR("atlas \"%s\": %s", plist.c_str(), why.c_str());
        return false;
    };
    if (!root->isDict()) return bad("root is not a dict");
    const PlistValue* textureName = root->get("texture");
    if (!textureName || !textureName->string() || textureName->string()->empty())
        return bad("no \"texture\" string");
    double scale = 1.0;
    if (const PlistValue* s = root->get("scale")) {
        if (!s->number() || !(*s->number() > 0) || *s->number() > kMaxScale)
            return bad("\"scale\" must be a number in (0, 64]");
        scale = *s->number();
    }
    const PlistValue* frames = root->get("frames");
    if (!frames || !frames->isDict()) return bad("no \"frames\" dict");

    const std::string texturePath = FileUtils::directoryOf(path) + *textureName->string();
    std::string why;
    std::shared_ptr<Texture2D> texture = TextureCache::getInstance().addImage(texturePath, &why);
    if (!texture) return bad("texture \"" + *textureName->string() + "\": " + why);

    // A bad frame is left out with a log line; the other frames of the file still load.
    const long long texW = texture->width(), texH = texture->height();
    size_t refused = 0;
    auto readFrames = [&](const PlistValue& dict, float frameScale) {
        std::vector<std::shared_ptr<SpriteFrame>> out;
        for (const auto& [name, entry] : dict.dict()) {
            const std::string& frameName = name;  // clang 14 cannot capture a structured binding
            auto refuse = [&](const std::string& reason) {
                ENGINE_LOG_ERROR("atlas \"%s\": frame \"%s\" left out: %s", plist.c_str(), frameName.c_str(),
                                 reason.c_str());
                ++refused;
            };
            long long r[4];
            const char* keys[4] = {"x", "y", "w", "h"};
            bool whole = true;
            for (int i = 0; i < 4 && whole; ++i) {
                const PlistValue* v = entry.get(keys[i]);
                if (!v || !v->integer()) {
                    refuse(std::string("no integer \"") + keys[i] + "\"");
                    whole = false;
                } else {
                    r[i] = *v->integer();
                }
            }
            if (!whole) continue;
            // Compared without adding, so no value in the file can overflow.
            const long long x = r[0], y = r[1], w = r[2], h = r[3];
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > texW || y > texH || w > texW - x || h > texH - y) {
                refuse("rectangle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                       "x" + std::to_string(h) + " does not lie inside its " + std::to_string(texW) + "x" +
                       std::to_string(texH) + " texture");
                continue;
            }
            auto frame = std::make_shared<SpriteFrame>();
            frame->texture = texture;
            frame->rectInTexels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                       static_cast<float>(h));
            frame->scale = frameScale;
            frame->name = name;
            out.push_back(std::move(frame));
        }
        return out;
    };
    std::vector<std::shared_ptr<SpriteFrame>> parsed = readFrames(*frames, static_cast<float>(scale));
    size_t listed = frames->dict().size();
    if (const PlistValue* images = root->get("images")) {
        if (!images->isDict()) return bad("\"images\" is not a dict");
        listed += images->dict().size();
        for (auto& frame : readFrames(*images, 1.0f)) {
            // Only where the file itself is, so the name means the same picture either way.
            const std::string file = FileUtils::getInstance().fullPathForFilename(frame->name);
            if (!file.empty()) imageFrames_[normalPath(file)] = std::move(frame);
        }
        imageLookups_.clear();
    }
    for (auto& frame : parsed) {
        std::string name = frame->name;
        frames_[name] = std::move(frame);
    }
    loadedFiles_.insert(path);
    ENGINE_LOG_DEBUG("atlas \"%s\": %zu frames", plist.c_str(), parsed.size());
    if (refused > 0)
        ENGINE_LOG_ERROR("atlas \"%s\": %zu of %zu frames left out", plist.c_str(), refused, listed);
    return true;
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name) {
    if (frame) frames_[name] = std::move(frame);
}

bool SpriteFrameCache::isLoaded(const std::string& plist) const {
    if (loadedFiles_.count(plist)) return true;
    std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    return !path.empty() && loadedFiles_.count(path) > 0;
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::getImageFrame(const std::string& imageFile) {
    if (imageFrames_.empty()) return nullptr;
    const uint64_t generation = FileUtils::getInstance().lookupGeneration();
    if (generation != lookupGeneration_) {
        imageLookups_.clear();
        lookupGeneration_ = generation;
    }
    if (auto it = imageLookups_.find(imageFile); it != imageLookups_.end()) return it->second;
    std::shared_ptr<SpriteFrame> frame;
    const std::string file = FileUtils::getInstance().fullPathForFilename(imageFile);
    if (!file.empty())
        if (auto it = imageFrames_.find(normalPath(file)); it != imageFrames_.end()) frame = it->second;
    imageLookups_.emplace(imageFile, frame);
    return frame;
}

std::string SpriteFrameCache::normalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

bool SpriteFrameCache::firstMiss(const std::string& name) { return missed_.insert(name).second; }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    imageFrames_.clear();
    imageLookups_.clear();
    loadedFiles_.clear();
    missed_.clear();
}

size_t SpriteFrameCache::size() const { return frames_.size(); }

}  // namespace engine
