#pragma once
// The baked asset root as the game sees it: FileUtils on BONBON_TEST_ASSETS with the game's
// search paths, and the atlases and frame animations the game preloads.
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/SpriteFrame.h"

namespace testsupport {

inline constexpr const char* kBakedAtlases[] = {"res/assests/gameplay.plist", "res/assests/panelplist.plist",
                                                "res/assests/panelsnew.plist", "res/assests/worlds.plist",
                                                "res/assests/tilelist.plist"};
inline constexpr const char* kBakedAnimations[] = {"res/assests/myanimatio.plist",
                                                   "res/assests/levelpageanimation.plist"};

inline void useBakedAssetRoot() {
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoot(BONBON_TEST_ASSETS);
    files.setSearchPaths({"res", "res/panelccs"});
}

// Points FileUtils at the baked root and loads its atlases and animations. Returns "" when
// all loaded, else a message naming the files that did not, for GTEST_SKIP().
inline std::string loadBakedAssets() {
    useBakedAssetRoot();
    std::string missing;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kBakedAtlases)
        if (!frames.addSpriteFramesWithFile(atlas))
            missing += std::string(missing.empty() ? "" : ", ") + atlas;
    auto& animations = engine::AnimationCache::getInstance();
    for (const char* file : kBakedAnimations)
        if (!animations.addAnimationsWithFile(file))
            missing += std::string(missing.empty() ? "" : ", ") + file;
    return missing.empty() ? "" : "baked root lacks " + missing;
}

}  // namespace testsupport
