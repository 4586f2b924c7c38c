// Atlases: SpriteFrameCache::addSpriteFramesWithFile on arbitrary bytes as an atlas .plist
// beside small pictures. Every frame it adds must lie inside its texture with the file's
// scale; every frame of four integers inside the texture must be added; a refused file adds
// nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/Plist.h"

namespace {

// Whether the entry is a rectangle inside a w by h texture, worked out in 128 bits.
bool inside(const engine::PlistValue& entry, long long w, long long h) {
    __int128 r[4];
    const char* keys[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        const engine::PlistValue* v = entry.get(keys[i]);
        if (!v || !v->integer()) return false;
        r[i] = *v->integer();
    }
    return r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= w && r[1] + r[3] <= h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchAssets assets;
    const std::string text(reinterpret_cast<const char*>(data), size);
    assets.put("atlas.plist", text);

    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
    const bool loaded = cache.addSpriteFramesWithFile("atlas.plist");
    FUZZ_CHECK(loaded == cache.isLoaded("atlas.plist"), "answer %d but loaded %d", loaded,
               cache.isLoaded("atlas.plist"));
    if (!loaded) {
        FUZZ_CHECK(cache.size() == 0, "a refused file added %zu frames", cache.size());
        return 0;
    }

    // The reader accepted the file: so it parses, with a texture, a sane scale and frames.
    auto root = engine::parsePlist(text);
    FUZZ_CHECK(root && root->get("frames") && root->get("texture"), "accepted without frames or texture");
    const engine::PlistValue* scaleValue = root->get("scale");
    const double scale = scaleValue && scaleValue->number() ? *scaleValue->number() : 1.0;
    FUZZ_CHECK(scale > 0 && scale <= 64, "accepted scale %g", scale);
    const std::string textureKey =
        engine::FileUtils::directoryOf(engine::FileUtils::getInstance().fullPathForFilename("atlas.plist")) +
        *root->get("texture")->string();
    auto texture = engine::TextureCache::getInstance().getTextureForKey(textureKey);
    FUZZ_CHECK(texture, "accepted, but texture \"%s\" is not in the cache", textureKey.c_str());
    const long long w = texture->width(), h = texture->height();
    size_t expected = 0;
    for (const auto& [name, entry] : root->get("frames")->dict()) {
        auto frame = cache.getSpriteFrameByName(name);
        const bool good = inside(entry, w, h);
        FUZZ_CHECK(good == (frame != nullptr), "frame \"%s\" %s", name.c_str(),
                   good ? "inside the texture was left out" : "outside the texture was added");
        if (!frame) continue;
        ++expected;
        FUZZ_CHECK(frame->texture == texture && frame->name == name,
                   "frame \"%s\" without its texture or name", name.c_str());
        const engine::Rect& r = frame->rectInTexels;
        FUZZ_CHECK(r.minX() >= 0 && r.minY() >= 0 && r.size.width > 0 && r.size.height > 0 && r.maxX() <= w &&
                       r.maxY() <= h,
                   "frame \"%s\" has a rectangle outside its texture", name.c_str());
        FUZZ_CHECK(frame->scale == static_cast<float>(scale), "frame \"%s\" scale %g", name.c_str(),
                   static_cast<double>(frame->scale));
    }
    FUZZ_CHECK(cache.size() == expected, "%zu frames in the cache, %zu good ones in the file", cache.size(),
               expected);
    return 0;
}
