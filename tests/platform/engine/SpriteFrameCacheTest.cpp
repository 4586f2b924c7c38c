#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/SpriteFrame.h"

using engine::SpriteFrameCache;
using enginetest::plist;

namespace {

std::string frameDict(const std::string& name, int x, int y, int w, int h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>w</key><integer>" +
           std::to_string(w) + "</integer><key>h</key><integer>" + std::to_string(h) + "</integer></dict>";
}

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
    root.writeText("res/assests/sheet.plist",
                   atlas("sheet.png", "<real>2.0</real>",
                         frameDict("a.png", 0, 0, 20, 10) + frameDict("b.png", 30, 8, 34, 24)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/assests/sheet.plist"));
    EXPECT_TRUE(cache.isLoaded("res/assests/sheet.plist"));
    EXPECT_EQ(cache.size(), 2u);
    auto b = cache.getSpriteFrameByName("b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rectInTexels, engine::Rect(30, 8, 34, 24));
    EXPECT_EQ(b->sizeInUnits(), engine::Size(17, 12));
    EXPECT_EQ(b->name, "b.png");
    EXPECT_EQ(b->texture->width(), 64);
    EXPECT_EQ(b->texture, cache.getSpriteFrameByName("a.png")->texture);
    EXPECT_EQ(cache.getSpriteFrameByName("c.png"), nullptr);
    // Loading again changes nothing.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("res/assests/sheet.plist"));
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(SpriteFrameCacheTest, ScaleDefaultsToOneAndMayBeAnInteger) {
    root.writeText("one.plist", atlas("res/assests/sheet.png", "", frameDict("a.png", 0, 0, 20, 10)));
    root.writeText("two.plist",
                   atlas("res/assests/sheet.png", "<integer>2</integer>", frameDict("b.png", 0, 0, 20, 10)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("two.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("a.png")->sizeInUnits(), engine::Size(20, 10));
    EXPECT_EQ(cache.getSpriteFrameByName("b.png")->sizeInUnits(), engine::Size(10, 5));
}

TEST_F(SpriteFrameCacheTest, BadFilesAddNothing) {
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
        {"frame past the right edge", atlas("sheet.png", "", good + frameDict("bad.png", 60, 0, 8, 8))},
        {"frame past the bottom", atlas("sheet.png", "", good + frameDict("bad.png", 0, 30, 8, 8))},
        {"negative origin", atlas("sheet.png", "", good + frameDict("bad.png", -1, 0, 8, 8))},
        {"zero width", atlas("sheet.png", "", good + frameDict("bad.png", 0, 0, 0, 8))},
        {"huge frame", atlas("sheet.png", "", good + frameDict("bad.png", 0, 0, 2000000000, 2000000000))},
        {"real coordinate", atlas("sheet.png", "",
                                  good + "<key>bad.png</key><dict><key>x</key><real>1.5</real><key>y</key>"
                                         "<integer>0</integer><key>w</key><integer>1</integer><key>h</key>"
                                         "<integer>1</integer></dict>")},
        {"negative scale", atlas("sheet.png", "<real>-1</real>", good)},
        {"zero scale", atlas("sheet.png", "<real>0</real>", good)},
        {"huge scale", atlas("sheet.png", "<real>1e30</real>", good)},
    };
    for (const auto& c : cases) {
        root.writeText("res/assests/bad.plist", c.text);
        EXPECT_FALSE(cache.addSpriteFramesWithFile("res/assests/bad.plist")) << c.why;
        EXPECT_EQ(cache.size(), 0u) << c.why;
        EXPECT_FALSE(cache.isLoaded("res/assests/bad.plist")) << c.why;
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile("res/assests/absent.plist"));
}
