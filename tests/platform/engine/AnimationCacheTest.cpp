/*
 * Loads animation property lists into the shared AnimationCache and checks which entries get in
 * and with what timing. Animations name their frames, so the fixture first writes a small sprite
 * sheet and registers its four frames with SpriteFrameCache. Tests then build a list with anim()
 * and file(), write it under the temporary root and load it. Both caches are singletons that
 * outlive a test, so they are cleared before and after each one that uses the fixture.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/Animation.h"

using engine::AnimationCache;
using enginetest::plist;

namespace {

class AnimationCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that frames or animations left by other tests in the process cannot
        // satisfy a lookup here.
        enginetest::clearResourceCaches();
        root.writePng("sheet.png", 32, 8);
        std::string frames;
        // The 32x8 image holds four 8x8 cells side by side, so frame i starts at x = 8 * i:
        // "f0.png" at 0 and "f3.png" at 24.
        for (int i = 0; i < 4; ++i)
            frames += "<key>f" + std::to_string(i) + ".png</key><dict><key>x</key><integer>" +
                      std::to_string(i * 8) +
                      "</integer><key>y</key><integer>0</integer><key>w</key><integer>8</integer><key>h</key>"
                      "<integer>8</integer></dict>";
        root.writeText("sheet.plist",
                       plist("<dict><key>texture</key><string>sheet.png</string><key>frames</key><dict>" +
                             frames + "</dict></dict>"));
        // An ASSERT, since without these frames every animation would be refused and the failures
        // would point at the wrong code.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    }
    void TearDown() override { enginetest::clearResourceCaches(); }

    // `frames` is a comma-separated list of names, and `rest` is raw markup placed after the frame
    // array, which lets a test leave out or spoil the delay and the loop count.
    static std::string anim(const std::string& name, const std::string& frames, const std::string& rest) {
        std::string list;
        size_t start = 0;
        // "f0.png,,f1.png" yields three entries with an empty one in the middle, which the unnamed
        // frame case needs. An empty list yields an empty array, and a trailing comma adds
        // nothing.
        while (start < frames.size()) {
            size_t comma = frames.find(',', start);
            if (comma == std::string::npos) comma = frames.size();
            list += "<string>" + frames.substr(start, comma - start) + "</string>";
            start = comma + 1;
        }
        return "<key>" + name + "</key><dict><key>frames</key><array>" + list + "</array>" + rest + "</dict>";
    }
    static std::string file(const std::string& animations) {
        return plist("<dict><key>animations</key><dict>" + animations + "</dict></dict>");
    }

    enginetest::TempAssetRoot root;
    // Refers to the one shared cache, not to a copy for each test.
    AnimationCache& cache = AnimationCache::getInstance();
};

}  // namespace

TEST_F(AnimationCacheTest, LoadsAnimationsWithTheirDurations) {
    // "spin" gives no loop count and must get 1, so it lasts 4 * 0.05 = 0.2 s. "twice" lasts 2 *
    // 0.1 * 2 = 0.4 s.
    root.writeText("anims.plist",
                   file(anim("spin", "f0.png,f1.png,f2.png,f3.png", "<key>delay</key><real>0.05</real>") +
                        anim("twice", "f1.png,f2.png",
                             "<key>delay</key><real>0.1</real><key>loops</key><integer>2</integer>")));
    ASSERT_TRUE(cache.addAnimationsWithFile("anims.plist"));
    auto spin = cache.getAnimation("spin");
    ASSERT_TRUE(spin);
    ASSERT_EQ(spin->frames().size(), 4u);
    // The third name in the list is the third frame, so the order of the file is kept.
    EXPECT_EQ(spin->frames()[2]->name, "f2.png");
    EXPECT_FLOAT_EQ(spin->delayPerFrame(), 0.05f);
    EXPECT_EQ(spin->loops(), 1u);
    EXPECT_FLOAT_EQ(spin->getDuration(), 0.2f);
    auto twice = cache.getAnimation("twice");
    ASSERT_TRUE(twice);
    EXPECT_FLOAT_EQ(twice->getDuration(), 0.4f);
    EXPECT_EQ(cache.getAnimation("other"), nullptr);
}

TEST_F(AnimationCacheTest, FaultyAnimationsAreSkippedAndTheRestLoad) {
    // A valid delay for the entries that are broken in some other way, so that each bad animation
    // has one thing wrong and is refused for that reason.
    const std::string delay = "<key>delay</key><real>0.1</real>";
    root.writeText(
        "anims.plist",
        file(anim("ok", "f0.png", delay) + anim("missingframe", "f0.png,nope.png", delay) +
             anim("nodelay", "f0.png", "") + anim("negdelay", "f0.png", "<key>delay</key><real>-1</real>") +
             anim("hugedelay", "f0.png", "<key>delay</key><real>1e9</real>") +
             anim("zeroloops", "f0.png", delay + "<key>loops</key><integer>0</integer>") +
             anim("hugeloops", "f0.png", delay + "<key>loops</key><integer>99999999999</integer>") +
             // A frame without a name is as missing as any other.
             anim("unnamedframe", "f0.png,,f1.png", delay) +
             "<key>onlyunnamed</key><dict><key>frames</key><array><string/></array>" + delay + "</dict>" +
             // A delay too small for a float would play every frame at once.
             anim("tinydelay", "f0.png", "<key>delay</key><real>1e-300</real>") +
             "<key>noframes</key><dict>" + delay + "</dict>"));
    // Bad entries do not make the load fail. The size check below then shows that none of the ten
    // got in, without asking for each by name.
    ASSERT_TRUE(cache.addAnimationsWithFile("anims.plist"));
    EXPECT_TRUE(cache.getAnimation("ok"));
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(AnimationCacheTest, MissingOrMalformedFilesFail) {
    EXPECT_FALSE(cache.addAnimationsWithFile("absent.plist"));
    // The key has no value after it, so the list itself is malformed.
    root.writeText("bad.plist", "<plist><dict><key>animations</key></dict></plist>");
    EXPECT_FALSE(cache.addAnimationsWithFile("bad.plist"));
    // Readable as a list, but an array stands where the dictionary of animations belongs.
    root.writeText("wrong.plist", plist("<dict><key>animations</key><array/></dict>"));
    EXPECT_FALSE(cache.addAnimationsWithFile("wrong.plist"));
    EXPECT_EQ(cache.size(), 0u);
}

TEST(AnimationTest, DurationIsFramesTimesDelayTimesLoops) {
    auto frame = std::make_shared<engine::SpriteFrame>();
    // The same frame three times counts as three: 3 * 0.1 * 3 = 0.9 s.
    auto a = engine::Animation::create({frame, frame, frame}, 0.1f, 3);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.9f);
    EXPECT_FALSE(a->restoresOriginalFrame());
    // No frames give a duration of 0, which code dividing by the duration has to reckon with.
    EXPECT_FLOAT_EQ(engine::Animation::create({}, 0.1f)->getDuration(), 0.0f);
}
