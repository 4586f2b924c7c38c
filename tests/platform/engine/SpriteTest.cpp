/*
 * Checks how a sprite turns a picture into one textured quad: its corners, texture coordinates,
 * colour, blend and size. The fixture writes two small atlases into a temporary asset root and
 * registers their frames, so tests can make sprites by frame name. A test then visits the sprite,
 * or a parent node that holds it, into a RenderQueue and reads the vertices and commands back. The
 * caches and the Director are shared by the whole process, so the fixture clears the caches before
 * and after each test.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/Director.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Sprite.h"

using engine::BlendFunc;
using engine::RenderQueue;
using engine::Sprite;
using engine::Vec2;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so no test runs on missing frames.
    void SetUp() override {
        enginetest::clearResourceCaches();
        // 20x10 texel frame at (8, 4) of a 64x32 texture, and the same at scale 2.
        enginetest::writeAtlas(root, "sheet.plist", "sheet.png", 64, 32, {{"box.png", 8, 4, 20, 10}});
        // At scale 2 the 40x20 texel frame measures 40 / 2 by 20 / 2, that is 20x10 units, the
        // same as box.png.
        enginetest::writeAtlas(root, "hd.plist", "hd.png", 64, 32, {{"hd.png", 0, 0, 40, 20}}, 2.0);
        auto& frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
        ASSERT_TRUE(frames.addSpriteFramesWithFile("hd.plist"));
    }
    void TearDown() override { enginetest::clearResourceCaches(); }

    // The parent transform is the identity, so the vertices come out in the units of setPosition.
    static RenderQueue drawn(Sprite& s) {
        RenderQueue q;
        s.visit(q, engine::AffineTransform::identity(), true);
        return q;
    }
    // The tolerance takes up the rounding of rotated corners, which go through sine and cosine.
    static void expectCorner(const engine::Vertex& v, float x, float y) {
        EXPECT_NEAR(v.x, x, 1e-3f);
        EXPECT_NEAR(v.y, y, 1e-3f);
    }

    // Built before SetUp and destroyed after TearDown, so the files are there for as long as the
    // caches may refer to them.
    enginetest::TempAssetRoot root;
};

}  // namespace

TEST_F(SpriteTest, FrameGivesContentSizeAndTextureCoordinates) {
    auto s = Sprite::createWithSpriteFrameName("box.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), engine::Size(20, 10));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor in the middle, the 20x10 quad reaches 10 units to each side of x = 100 and 5
    // units above and below y = 50.
    s->setPosition(100, 50);
    RenderQueue q = drawn(*s);
    ASSERT_EQ(q.quadCount(), 1u);
    const auto& v = q.vertices();
    // Bottom-left, bottom-right, top-right, top-left around the anchor.
    expectCorner(v[0], 90, 45);
    expectCorner(v[1], 110, 45);
    expectCorner(v[2], 110, 55);
    expectCorner(v[3], 90, 55);
    // v = 0 is the top row: the bottom edge samples texel row 14 of 32.
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64);
    // The frame starts at texel row 4 and is 10 rows high, so its bottom edge is 4 + 10 = 14;
    // likewise its right edge is 8 + 20 = 28 of 64.
    EXPECT_FLOAT_EQ(v[0].v, 14.0f / 32);
    EXPECT_FLOAT_EQ(v[2].u, 28.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 4.0f / 32);
    EXPECT_EQ(q.commands()[0].texture, s->getSpriteFrame()->texture->id());

    auto hd = Sprite::createWithSpriteFrameName("hd.png");
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->getContentSize(), engine::Size(20, 10));
}

TEST_F(SpriteTest, QuadFollowsAnchorScaleAndRotation) {
    auto s = Sprite::createWithSpriteFrameName("box.png");
    s->setPosition(100, 50);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(2, 3);
    // Anchored at its bottom-left corner, the quad grows only right and up: 100 + 20 * 2 = 140 and
    // 50 + 10 * 3 = 80.
    RenderQueue q = drawn(*s);
    expectCorner(q.vertices()[0], 100, 50);
    expectCorner(q.vertices()[2], 140, 80);

    // 90 degrees clockwise about the centre: the bottom-left corner goes to the top-left.
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setScale(1);
    s->setRotation(90);
    // The bottom-left corner lies at (-10, -5) from the centre. A clockwise quarter turn maps (x,
    // y) to (y, -x), giving (-5, 10), hence (95, 60).
    q = drawn(*s);
    expectCorner(q.vertices()[0], 95, 60);
    expectCorner(q.vertices()[1], 95, 40);
    expectCorner(q.vertices()[2], 105, 40);

    // A parent's transform applies too.
    auto parent = engine::Node::create();
    parent->setPosition(10, 20);
    s->setRotation(0);
    s->setPosition(0, 0);
    parent->addChild(s);
    RenderQueue pq;
    parent->visit(pq, engine::AffineTransform::identity(), true);
    ASSERT_EQ(pq.quadCount(), 1u);
    // The sprite's centre sits on the parent's origin at (10, 20), so the corner is 10 - 10 = 0
    // and 20 - 5 = 15.
    expectCorner(pq.vertices()[0], 0, 15);
}

TEST_F(SpriteTest, ColourAndOpacityArePremultiplied) {
    auto s = Sprite::createWithSpriteFrameName("box.png");
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    // Each channel is multiplied by opacity / 255: red 255 * 128 / 255 = 128, green 128 * 128 /
    // 255 = 64 after rounding.
    RenderQueue q = drawn(*s);
    const auto& v = q.vertices()[0];
    EXPECT_EQ(v.a, 128);
    EXPECT_EQ(v.r, 128);
    EXPECT_EQ(v.g, 64);
    EXPECT_EQ(v.b, 0);
}

TEST_F(SpriteTest, BlendFunctionDefaultsToPremultipliedAndSwitchesToAdditive) {
    auto a = Sprite::createWithSpriteFrameName("box.png");
    auto b = Sprite::createWithSpriteFrameName("box.png");
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::alphaPremultiplied());
    // The source factor is One because the vertex colours already carry their alpha; multiplying
    // again would darken see-through edges.
    EXPECT_EQ(a->getBlendFunc().src, engine::blend::One);
    EXPECT_EQ(a->getBlendFunc().dst, engine::blend::OneMinusSrcAlpha);
    auto parent = engine::Node::create();
    parent->addChild(a);
    parent->addChild(b);
    RenderQueue q;
    q.setMerging(false);  // the blends as the sprites ask for them
    parent->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_EQ(q.drawCallCount(), 1);  // same texture and blend: one batch

    a->setBlendFunc(BlendFunc::additive());
    // Without clearing, the second visit would add to the commands of the first.
    q.clear();
    parent->visit(q, engine::AffineTransform::identity(), true);
    // The differing blends split the batch. Children are visited in the order they were added, so
    // command 0 belongs to a and command 1 to b.
    ASSERT_EQ(q.drawCallCount(), 2);
    EXPECT_EQ(q.commands()[0].blend, (BlendFunc{engine::blend::One, engine::blend::One}));
    EXPECT_EQ(q.commands()[1].blend, BlendFunc::alphaPremultiplied());
}

TEST_F(SpriteTest, ImageFileSpriteUsesTheWholeTexture) {
    root.writePng("res/pic.png", 30, 12);
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    auto s = Sprite::create("pic.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), engine::Size(30, 12));
    RenderQueue q = drawn(*s);
    EXPECT_FLOAT_EQ(q.vertices()[0].u, 0);
    // The bottom-left corner has v = 1 because v counts down from the top row.
    EXPECT_FLOAT_EQ(q.vertices()[0].v, 1);
    EXPECT_FLOAT_EQ(q.vertices()[2].u, 1);
    EXPECT_FLOAT_EQ(q.vertices()[2].v, 0);
}

// A frame of more than a pixel a unit takes an image file's copy at twice the texels, at the
// same size in units; a frame of one pixel a unit, or a file without a copy, the file itself.
TEST_F(SpriteTest, ImageFilesComeAtTwiceTheTexelsWherePixelsAreSmallerThanUnits) {
    root.writePng("res/pic.png", 30, 12);
    root.writePng("res/pic@2x.png", 60, 24);
    root.writePng("res/plain.png", 30, 12);
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    auto& director = engine::Director::getInstance();
    // At a 1080x1800 frame one unit is 1080 / 480 = 2.25 pixels, at 480x800 exactly one.
    director.setDesignResolutionSize({480, 800});
    struct Case {
        engine::Size frame;
        const char* file;
        float texelsWide;
    };
    for (const Case& c : {Case{{480, 800}, "pic.png", 30}, Case{{1080, 1800}, "pic.png", 60},
                          Case{{1080, 1800}, "plain.png", 30}}) {
        director.setFrameSize(c.frame);
        // The caches are not cleared between cases, so the second pic.png must not be answered
        // with the texture loaded for the first.
        auto s = Sprite::create(c.file);
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(s->getContentSize(), engine::Size(30, 12)) << c.file << " at " << c.frame.width;
        EXPECT_FLOAT_EQ(s->getSpriteFrame()->rectInTexels.size.width, c.texelsWide)
            << c.file << " at " << c.frame.width;
    }
    // The Director outlives this test; this puts it back to one pixel a unit for the tests after
    // it.
    director.setFrameSize({480, 800});
}

TEST_F(SpriteTest, MissingPicturesGiveNullAndKeepTheOldFrame) {
    EXPECT_EQ(Sprite::create("nope.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);

    auto s = Sprite::createWithSpriteFrameName("box.png");
    // A failed change returns false and leaves the sprite showing what it had.
    EXPECT_FALSE(s->setSpriteFrame("nope.png"));
    EXPECT_EQ(s->getSpriteFrame()->name, "box.png");
    EXPECT_TRUE(s->setSpriteFrame("hd.png"));
    EXPECT_EQ(s->getSpriteFrame()->name, "hd.png");

    // A sprite without a picture is valid, unlike one whose picture is missing: it has no size and
    // adds no quad.
    auto empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(drawn(*empty).quadCount(), 0u);
}

TEST_F(SpriteTest, FlippingSwapsTextureCoordinates) {
    auto s = Sprite::createWithSpriteFrameName("box.png");
    s->setFlippedX(true);
    RenderQueue q = drawn(*s);
    // The left corner now takes the frame's right edge, 8 + 20 = 28, and the right corner its left
    // edge, 8.
    EXPECT_FLOAT_EQ(q.vertices()[0].u, 28.0f / 64);
    EXPECT_FLOAT_EQ(q.vertices()[1].u, 8.0f / 64);
}

namespace {
// Subclass made the way the game's piece sprite is.
class Derived : public Sprite {
public:
    static std::shared_ptr<Derived> make(const std::string& frame) {
        auto d = std::make_shared<Derived>();
        // C++ allows a protected base member to be called here because the call is made inside
        // Derived and through a Derived pointer. When init fails, the half-made object is dropped
        // and the caller gets null.
        return d->initWithSpriteFrameName(frame) ? d : nullptr;
    }
};
}  // namespace

TEST_F(SpriteTest, SubclassesInitThroughProtectedFunctions) {
    auto d = Derived::make("box.png");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getContentSize(), engine::Size(20, 10));
    EXPECT_EQ(Derived::make("nope.png"), nullptr);
}
