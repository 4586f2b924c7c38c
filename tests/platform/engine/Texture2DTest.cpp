#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/Texture2D.h"

using engine::Texture2D;
using engine::TextureCache;

TEST(Texture2DTest, CreateFromRGBAKeepsAlphaAndRejectsBadSizes) {
    std::vector<uint8_t> px = {255, 0, 0, 128, /**/ 0, 0, 0, 0};
    auto t = Texture2D::createFromRGBA(2, 1, px, "k");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_NE(t->id(), 0u);
    EXPECT_EQ(t->alphaAt(0, 0), 128);
    EXPECT_EQ(t->alphaAt(1, 0), 0);
    EXPECT_EQ(t->alphaAt(2, 0), 0);  // outside
    EXPECT_EQ(t->alphaAt(-1, 0), 0);
    EXPECT_FALSE(Texture2D::createFromRGBA(3, 1, px, "short"));
    EXPECT_FALSE(Texture2D::createFromRGBA(0, 0, {}, "empty"));
    EXPECT_FALSE(Texture2D::createFromRGBA(-2, -1, px, "negative"));
}

TEST(Texture2DTest, CacheLoadsOncePerFileAndDropsUnused) {
    enginetest::TempAssetRoot root;
    enginetest::clearResourceCaches();
    root.writePng("res/a.png", 4, 2, 0xff000080u);
    root.writeText("res/broken.png", "not a png");
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    auto& cache = TextureCache::getInstance();

    auto a = cache.addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a->alphaAt(3, 1), 0x80);
    // The same file by another name is the same texture.
    EXPECT_EQ(cache.addImage("res/a.png"), a);
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    EXPECT_EQ(cache.size(), 1u);

    EXPECT_FALSE(cache.addImage("missing.png"));
    EXPECT_FALSE(cache.addImage("broken.png"));
    EXPECT_EQ(cache.size(), 1u);

    auto b = cache.addImage("a.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 1u);  // still held here
    a.reset();
    b.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 0u);
}
