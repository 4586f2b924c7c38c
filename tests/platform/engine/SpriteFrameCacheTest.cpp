/*
 * Writes small property lists and a 64x32 picture into a temporary asset root, loads them through
 * the sprite frame cache and checks which frames arrive. Two levels of failure are kept apart: a
 * bad texture, scale or frames entry refuses the whole file, while a bad single frame is left out
 * and its neighbours load. The cache is shared by the whole process, so the fixture clears it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/SpriteFrame.h"

using engine::SpriteFrameCache;
using enginetest::plist;

namespace {

// The name goes into the XML unescaped, so it must hold no markup characters. Coordinates are
// ints; larger values need the text-based helper further down.
std::string frameDict(const std::string& name, int x, int y, int w, int h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>w</key><integer>" +
           std::to_string(w) + "</integer><key>h</key><integer>" + std::to_string(h) + "</integer></dict>";
}

// The scale is passed as a complete element such as "<real>2.0</real>", which lets a test pick its
// type; an empty string leaves the key out.
std::string atlas(const std::string& texture, const std::string& scale, const std::string& frames) {
    std::string s = "<dict><key>texture</key><string>" + texture + "</string>";
    if (!scale.empty()) s += "<key>scale</key>" + scale;
    return plist(s + "<key>frames</key><dict>" + frames + "</dict></dict>");
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::clearResourceCaches();
        root.writePng("res/assests/sheet.png", 64, 32);
    }
    void TearDown() override { enginetest::clearResourceCaches(); }
    enginetest::TempAssetRoot root;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
};

}  // namespace

TEST_F(SpriteFrameCacheTest, LoadsFramesWithTheirSizeInUnits) {
    // sheet.png exists only in the plist's own folder, so the bare name has to be found there.
    root.writeText("res/assests/sheet.plist",
                   atlas("sheet.png", "<real>2.0</real>",
                         frameDict("a.png", 0, 0, 20, 10) + frameDict("b.png", 30, 8, 34, 24)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/assests/sheet.plist"));
    EXPECT_TRUE(cache.isLoaded("res/assests/sheet.plist"));
    EXPECT_EQ(cache.size(), 2u);
    auto b = cache.getSpriteFrameByName("b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rectInTexels, engine::Rect(30, 8, 34, 24));
    // Size in units is texels divided by the scale: 34 / 2 = 17 and 24 / 2 = 12. The rectangle
    // above stays in texels.
    EXPECT_EQ(b->sizeInUnits(), engine::Size(17, 12));
    EXPECT_EQ(b->name, "b.png");
    EXPECT_EQ(b->texture->width(), 64);
    // Frames of one sheet share a single texture object rather than loading it once each.
    EXPECT_EQ(b->texture, cache.getSpriteFrameByName("a.png")->texture);
    EXPECT_EQ(cache.getSpriteFrameByName("c.png"), nullptr);
    // Loading again changes nothing.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("res/assests/sheet.plist"));
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(SpriteFrameCacheTest, ScaleDefaultsToOneAndMayBeAnInteger) {
    // Both files describe the same 20 x 10 texels. Without a scale the size stays 20 x 10; a scale
    // of 2, written as an integer instead of a real, halves it to 10 x 5.
    root.writeText("one.plist", atlas("res/assests/sheet.png", "", frameDict("a.png", 0, 0, 20, 10)));
    root.writeText("two.plist",
                   atlas("res/assests/sheet.png", "<integer>2</integer>", frameDict("b.png", 0, 0, 20, 10)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("two.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("a.png")->sizeInUnits(), engine::Size(20, 10));
    EXPECT_EQ(cache.getSpriteFrameByName("b.png")->sizeInUnits(), engine::Size(10, 5));
}

TEST_F(SpriteFrameCacheTest, BadFilesAddNothing) {
    // A valid frame goes into the texture and scale cases, so a refusal there can't be blamed on
    // the frame.
    const std::string good = frameDict("good.png", 0, 0, 8, 8);
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"missing texture", atlas("nope.png", "", good)},
        {"texture outside the root", atlas("../sheet.png", "", good)},
        {"not xml", "<plist><dict>"},
        {"no frames", plist("<dict><key>texture</key><string>sheet.png</string></dict>")},
        {"no texture", plist("<dict><key>frames</key><dict/></dict>")},
        {"frames not a dict",
         plist("<dict><key>texture</key><string>sheet.png</string><key>frames</key><array/>"
               "</dict>")},
        {"negative scale", atlas("sheet.png", "<real>-1</real>", good)},
        {"zero scale", atlas("sheet.png", "<real>0</real>", good)},
        {"huge scale", atlas("sheet.png", "<real>1e30</real>", good)},
    };
    for (const auto& c : cases) {
        // The same path is rewritten for each case, so a failed load must leave no trace that
        // would stop the next text from being read.
        root.writeText("res/assests/bad.plist", c.text);
        EXPECT_FALSE(cache.addSpriteFramesWithFile("res/assests/bad.plist")) << c.why;
        EXPECT_EQ(cache.size(), 0u) << c.why;
        EXPECT_FALSE(cache.isLoaded("res/assests/bad.plist")) << c.why;
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile("res/assests/absent.plist"));
}

TEST_F(SpriteFrameCacheTest, BadFramesAreLeftOutAndTheRestLoad) {
    // The texture is 64x32; the frames around each bad one touch its edges.
    const std::string good = frameDict("whole.png", 0, 0, 64, 32) + frameDict("corner.png", 63, 31, 1, 1);
    // The largest signed 64-bit integer, kept as text because it doesn't fit the int parameters of
    // frameDict.
    const std::string maxLL = "9223372036854775807";
    auto coords = [](const std::string& x, const std::string& y, const std::string& w, const std::string& h) {
        return "<key>bad.png</key><dict><key>x</key><integer>" + x + "</integer><key>y</key><integer>" + y +
               "</integer><key>w</key><integer>" + w + "</integer><key>h</key><integer>" + h +
               "</integer></dict>";
    };
    // A frame may end exactly on the edge: corner.png has 63 + 1 = 64 and 31 + 1 = 32 and loads,
    // while 60 + 8 = 68 is past the right edge and 30 + 8 = 38 past the bottom. Near the 64-bit
    // limit origin plus size can't be trusted as a test, as the largest x plus 1 doesn't fit. For
    // the most negative x the sum is only -1, below 64, so the sign of the origin has to be
    // checked by itself.
    struct Case {
        const char* why;
        std::string frame;
    } cases[] = {
        {"past the right edge", frameDict("bad.png", 60, 0, 8, 8)},
        {"past the bottom", frameDict("bad.png", 0, 30, 8, 8)},
        {"origin past the texture", frameDict("bad.png", 64, 0, 1, 1)},
        {"negative origin", frameDict("bad.png", -1, 0, 8, 8)},
        {"zero width", frameDict("bad.png", 0, 0, 0, 8)},
        {"negative height", frameDict("bad.png", 0, 0, 8, -8)},
        {"huge frame", frameDict("bad.png", 0, 0, 2000000000, 2000000000)},
        // Each of these overflows when origin and size are added.
        {"x + w overflows", coords(maxLL, "0", "1", "1")},
        {"w past the largest integer", coords("1", "0", maxLL, "1")},
        {"y + h overflows", coords("0", maxLL, "1", maxLL)},
        {"most negative x", coords("-9223372036854775808", "0", maxLL, "1")},
        {"real coordinate",
         "<key>bad.png</key><dict><key>x</key><real>1.5</real><key>y</key><integer>0</integer>"
         "<key>w</key><integer>1</integer><key>h</key><integer>1</integer></dict>"},
        {"missing height",
         "<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key>"
         "<integer>0</integer><key>w</key><integer>1</integer></dict>"},
        {"not a dict", "<key>bad.png</key><string>0 0 8 8</string>"},
    };
    for (const auto& c : cases) {
        // Without this the path would still count as loaded from the previous case: the new text
        // would be skipped and the old frames would satisfy the checks.
        cache.removeAll();
        root.writeText("res/assests/mixed.plist", atlas("sheet.png", "", good + c.frame));
        EXPECT_TRUE(cache.addSpriteFramesWithFile("res/assests/mixed.plist")) << c.why;
        EXPECT_EQ(cache.getSpriteFrameByName("bad.png"), nullptr) << c.why;
        // Exactly the two good frames, so the bad one wasn't stored under some other name either.
        EXPECT_EQ(cache.size(), 2u) << c.why;
        auto whole = cache.getSpriteFrameByName("whole.png");
        // Has to stop on null, because the frame is dereferenced next.
        ASSERT_TRUE(whole) << c.why;
        EXPECT_EQ(whole->rectInTexels, engine::Rect(0, 0, 64, 32)) << c.why;
        ASSERT_TRUE(cache.getSpriteFrameByName("corner.png")) << c.why;
        EXPECT_EQ(cache.getSpriteFrameByName("corner.png")->rectInTexels, engine::Rect(63, 31, 1, 1))
            << c.why;
    }
}
