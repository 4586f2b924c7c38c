// Loads the baked asset root with the engine's own readers: every atlas, animation file,
// font and particle file the game opens must parse and resolve.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/BakedAssets.h"
#include "EngineTestFiles.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SpriteFrame.h"

namespace {

// Swaps the asset root and search paths of the shared FileUtils instance for one test and puts
// them back afterwards, so tests that run later in the same process see the paths they expect. The
// saved root also records whether the swap took place.
class BakedAssetsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = BONBON_TEST_ASSETS;
        // One atlas stands for the whole baked tree. GTEST_SKIP returns from SetUp at this point,
        // so the test body does not run and oldRoot_ stays empty.
        if (!std::filesystem::exists(std::filesystem::path(root) / "res/assests/gameplay.plist"))
            GTEST_SKIP() << "no baked assets under \"" << root << "\" (build the bonbon_assets target)";
        // Both values have to be read before useBakedAssetRoot() is called, or TearDown would
        // restore the baked root instead of the former one.
        auto& files = engine::FileUtils::getInstance();
        oldRoot_ = files.getAssetRoot();
        oldPaths_ = files.getSearchPaths();
        testsupport::useBakedAssetRoot();
        enginetest::clearResourceCaches();
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped. In that case nothing was saved, and restoring
        // would overwrite the current paths with empty ones.
        if (oldRoot_.empty()) return;
        // Cleared on the way out as well as on the way in, so that neither side is answered with
        // resources loaded from the other root.
        enginetest::clearResourceCaches();
        auto& files = engine::FileUtils::getInstance();
        files.setAssetRoot(oldRoot_);
        files.setSearchPaths(oldPaths_);
    }
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

}  // namespace

TEST_F(BakedAssetsLoadTest, AtlasesAnimationsFontsAndParticlesLoad) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The atlases go in first because the lookups below ask this cache for frames by name alone,
    // without saying which file they come from.
    for (const char* atlas : testsupport::kBakedAtlases)
        EXPECT_TRUE(frames.addSpriteFramesWithFile(atlas)) << atlas;
    EXPECT_GT(frames.size(), 0u);
    for (const char* frame : {"tile.png", "tile2.png", "defaultsprite.png"})
        EXPECT_TRUE(frames.getSpriteFrameByName(frame)) << frame;

    auto& animations = engine::AnimationCache::getInstance();
    for (const char* file : testsupport::kBakedAnimations)
        EXPECT_TRUE(animations.addAnimationsWithFile(file)) << file;
    for (const char* name : {"match5", "match5glow", "icebreak", "default"}) {
        auto animation = animations.getAnimation(name);
        ASSERT_TRUE(animation) << name;
        EXPECT_GT(animation->getDuration(), 0.0f) << name;
    }

    for (const char* font :
         {"res/assests/fnt_score.fnt", "res/assests/map_num2.fnt", "res/fonts-export.fnt"}) {
        // A label that was created could still be blank; a width above zero shows that the digits
        // were laid out with glyphs from the font.
        auto label = engine::Label::createWithBMFont(font, "1234567890");
        ASSERT_TRUE(label) << font;
        EXPECT_GT(label->getContentSize().width, 0.0f) << font;
    }
    auto ttf = engine::Label::createWithTTF("12", "fonts/Marker Felt.ttf", 30);
    ASSERT_TRUE(ttf);
    EXPECT_GT(ttf->getContentSize().width, 0.0f);

    for (const char* particles :
         {"res/particle/special2.plist", "defaultParticle.plist", "particlerc.plist",
          "res/particle/blue.plist", "res/particle/green.plist", "res/particle/orange.plist",
          "res/particle/yellow.plist", "res/particle/red.plist", "res/particle/bomb.plist"})
        EXPECT_TRUE(engine::ParticleSystem::create(particles)) << particles;
}
