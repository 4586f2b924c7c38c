// Frame animations: AnimationCache::addAnimationsWithFile on arbitrary bytes as an
// animation .plist, over a loaded atlas of frames "f0.png".."f3.png". An animation it adds
// must be one the file describes in range, made of loaded frames, with a finite duration;
// one with a fault must be left out while the others load.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "platform/engine/Animation.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/Plist.h"

namespace {

// Each frame is 16 by 16 in sheet.png, which ScratchAssets writes as 64 by 32. The furthest,
// f3.png at x 48 and y 16, ends exactly at 64, 32, so all four lie inside the texture.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>texture</key><string>sheet.png</string>
<key>frames</key><dict>
<key>f0.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer><key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
<key>f1.png</key><dict><key>x</key><integer>16</integer><key>y</key><integer>0</integer><key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
<key>f2.png</key><dict><key>x</key><integer>32</integer><key>y</key><integer>0</integer><key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
<key>f3.png</key><dict><key>x</key><integer>48</integer><key>y</key><integer>16</integer><key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
</dict></dict></plist>
)";

// Whether an entry of the file is an animation the reader must take.
bool valid(const engine::PlistValue& entry) {
    const engine::PlistValue* frames = entry.get("frames");
    if (!frames || frames->array().empty()) return false;
    // One unknown name or non-string spoils the whole animation. The lookup needs the fixed atlas
    // to be loaded already; repeated names are allowed.
    for (const auto& f : frames->array())
        if (!f.string() || !engine::SpriteFrameCache::getInstance().getSpriteFrameByName(*f.string()))
            return false;
    const engine::PlistValue* delay = entry.get("delay");
    // The lower bound is tested after narrowing to float: a delay of 1e-60 is positive as a double
    // but 0 as a float, so it counts as a fault. Negating the whole range also turns away NaN,
    // which fails every comparison.
    if (!delay || !delay->number() || !(static_cast<float>(*delay->number()) > 0 && *delay->number() <= 60))
        return false;
    if (const engine::PlistValue* loops = entry.get("loops"))
        if (!loops->integer() || *loops->integer() < 1 || *loops->integer() > 10000) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process. The atlas frames then serve every input, because only the animation
    // cache is emptied between inputs.
    static const bool ready = [] {
        static const fuzz::ScratchAssets assets;
        assets.put("atlas.plist", kAtlas);
        FUZZ_CHECK(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist") &&
                       engine::SpriteFrameCache::getInstance().size() == 4,
                   "the fixed atlas does not load");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The asset root is the scratch directory set by the ScratchAssets constructor, so the block
    // above has to run first.
    fuzz::writeFile(engine::FileUtils::getInstance().getAssetRoot() + "/anim.plist", text);

    auto& cache = engine::AnimationCache::getInstance();
    // Without this, animations from an earlier input would count in the size and lookups below.
    cache.removeAll();
    const bool loaded = cache.addAnimationsWithFile("anim.plist");
    auto root = engine::parsePlist(text);
    const engine::PlistValue* animations = root ? root->get("animations") : nullptr;
    // Only the presence of an "animations" dict decides the answer: an empty dict, or one whose
    // entries all have faults, still counts as loaded.
    FUZZ_CHECK(loaded == (animations && animations->isDict()), "answer %d for a file %s an animations dict",
               loaded, animations && animations->isDict() ? "with" : "without");
    if (!loaded) {
        FUZZ_CHECK(cache.size() == 0, "a refused file added %zu animations", cache.size());
        return 0;
    }
    size_t expected = 0;
    for (const auto& [name, entry] : animations->dict()) {
        auto animation = cache.getAnimation(name);
        FUZZ_CHECK(valid(entry) == (animation != nullptr), "animation \"%s\" %s", name.c_str(),
                   animation ? "with a fault was added" : "without a fault was left out");
        if (!animation) continue;
        ++expected;
        // A cached animation has passed valid() by now, so "frames" exists and every name in it is
        // a string; the dereferences here and below rely on that.
        const auto& names = entry.get("frames")->array();
        FUZZ_CHECK(animation->frames().size() == names.size(), "animation \"%s\" has %zu frames of %zu",
                   name.c_str(), animation->frames().size(), names.size());
        // Frames are compared by identity and position, so order and repeats count: f1.png,
        // f0.png, f1.png must give those three frames in that order.
        for (size_t i = 0; i < names.size(); ++i)
            FUZZ_CHECK(
                animation->frames()[i] &&
                    animation->frames()[i] ==
                        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(*names[i].string()),
                "animation \"%s\" frame %zu is not the named one", name.c_str(), i);
        const float duration = animation->getDuration();
        FUZZ_CHECK(std::isfinite(duration) && duration > 0, "animation \"%s\" lasts %g", name.c_str(),
                   static_cast<double>(duration));
        FUZZ_CHECK(animation->loops() >= 1 && animation->loops() <= 10000, "animation \"%s\" loops %u",
                   name.c_str(), animation->loops());
    }
    // The loop looks up only names from the file; comparing totals also catches an animation
    // cached under any other name.
    FUZZ_CHECK(cache.size() == expected, "%zu animations in the cache, %zu good ones in the file",
               cache.size(), expected);
    return 0;
}
