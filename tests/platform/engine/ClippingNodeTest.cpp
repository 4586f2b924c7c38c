/*
 * Checks the list of render commands that a clipping node writes when it is visited, and how its
 * stencil subtree follows its life cycle. The fixture generates small pictures in a temporary
 * asset root, so sprites have known sizes and vertex positions can be worked out by hand. Each
 * drawing test builds a stencil and content, visits the clip with an identity transform, then
 * reads commands and vertices back from the queue without a GPU.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Sprite.h"

using engine::ClippingNode;
using engine::RenderCommand;
using engine::RenderQueue;
using engine::Sprite;
using Type = engine::RenderCommand::Type;

namespace {

class ClippingNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::clearResourceCaches();
        root.writePng("mask.png", 8, 8);
        root.writePng("content.png", 16, 16);
    }
    // Runs before `root` is destroyed, so the caches are emptied while the temporary files and
    // their search root still exist.
    void TearDown() override { enginetest::clearResourceCaches(); }
    static std::vector<Type> types(const RenderQueue& q) {
        std::vector<Type> t;
        for (const auto& c : q.commands()) t.push_back(c.type);
        return t;
    }
    enginetest::TempAssetRoot root;
};

}  // namespace

TEST_F(ClippingNodeTest, WrapsContentInStencilSteps) {
    auto stencil = engine::Node::create();
    auto maskA = Sprite::create("mask.png");
    auto maskB = Sprite::create("mask.png");
    maskB->setPosition(20, 0);
    stencil->addChild(maskA);
    stencil->addChild(maskB);
    auto clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.3f);
    clip->setPosition(100, 200);
    auto content = Sprite::create("content.png");
    clip->addChild(content);

    // Expected x values are the summed positions less half the sprite width: mask A 100 - 4 = 96,
    // mask B 100 + 20 - 4 = 116, content 100 - 8 = 92. Each quad has four vertices, so mask B
    // starts at v[4].
    RenderQueue q;
    clip->visit(q, engine::AffineTransform::identity(), true);
    ASSERT_EQ(types(q), (std::vector<Type>{Type::StencilBegin, Type::Quads, Type::StencilContent, Type::Quads,
                                           Type::StencilEnd}));
    EXPECT_TRUE(q.commands()[0].inverted);
    EXPECT_FLOAT_EQ(q.commands()[0].alphaThreshold, 0.3f);
    // Both mask quads in one batch, placed with the clipping node's transform.
    EXPECT_EQ(q.commands()[1].quadCount, 2u);
    EXPECT_EQ(q.commands()[1].texture, maskA->getSpriteFrame()->texture->id());
    const auto& v = q.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 96);
    EXPECT_FLOAT_EQ(v[4].x, 116);
    EXPECT_EQ(q.commands()[3].texture, content->getSpriteFrame()->texture->id());
    EXPECT_FLOAT_EQ(v[q.commands()[3].firstVertex].x, 92);
}

TEST_F(ClippingNodeTest, EmptyStencilShowsAllWhenInvertedAndNothingOtherwise) {
    auto clip = ClippingNode::create(engine::Node::create());
    clip->addChild(Sprite::create("content.png"));
    RenderQueue q;
    clip->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_TRUE(q.commands().empty());

    clip->setInverted(true);
    // The first visit left the queue empty, so the single Quads command comes from this visit
    // alone, with no stencil steps around it.
    clip->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_EQ(types(q), (std::vector<Type>{Type::Quads}));

    // An invisible stencil counts as empty.
    q.clear();
    auto hidden = Sprite::create("mask.png");
    hidden->setVisible(false);
    clip->setStencil(hidden);
    clip->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_EQ(types(q), (std::vector<Type>{Type::Quads}));
}

TEST_F(ClippingNodeTest, StencilSubtreeEntersAndLeavesWithTheNode) {
    auto stencil = engine::Node::create();
    auto inner = Sprite::create("mask.png");
    stencil->addChild(inner);
    auto clip = ClippingNode::create(stencil);
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_TRUE(inner->isRunning());
    auto replacement = engine::Node::create();
    // Swapping the stencil of a running node must exit the old subtree and enter the new one at
    // once, without waiting for a visit.
    clip->setStencil(replacement);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_FALSE(inner->isRunning());
    EXPECT_TRUE(replacement->isRunning());
    clip->onExit();
    EXPECT_FALSE(replacement->isRunning());
}
