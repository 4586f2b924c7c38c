#include "platform/engine/RenderQueue.h"

#include <gtest/gtest.h>

#include "platform/engine/RenderBackend.h"

namespace engine {
namespace {

void quad(RenderQueue& q, uint32_t texture, BlendFunc blend = BlendFunc::alphaPremultiplied()) {
    const Vertex v[4] = {};
    q.addQuad(texture, blend, v);
}

using Type = RenderCommand::Type;

TEST(RenderQueueTest, EqualTextureAndBlendMergeIntoOneDrawCall) {
    RenderQueue q;
    quad(q, 1);
    quad(q, 1);
    quad(q, 1);
    ASSERT_EQ(q.commands().size(), 1u);
    EXPECT_EQ(q.commands()[0].quadCount, 3u);
    EXPECT_EQ(q.drawCallCount(), 1);
    EXPECT_EQ(q.quadCount(), 3u);
    EXPECT_EQ(q.vertices().size(), 12u);
}

TEST(RenderQueueTest, TextureOrBlendChangeStartsANewCall) {
    RenderQueue q;
    quad(q, 1);
    quad(q, 2);
    quad(q, 2, BlendFunc::additive());
    quad(q, 1);
    EXPECT_EQ(q.drawCallCount(), 4);
    EXPECT_EQ(q.commands()[3].firstVertex, 12u);
}

TEST(RenderQueueTest, StencilStepsBreakBatchesAndNest) {
    RenderQueue q;
    quad(q, 1);
    q.beginStencil(true, 0.3f);
    quad(q, 1);  // mask
    q.beginStencilContent();
    quad(q, 1);
    q.beginStencil(false, 1.0f);  // a clipping node inside the content
    quad(q, 2);
    q.beginStencilContent();
    quad(q, 2);
    q.endStencil();
    q.endStencil();
    quad(q, 1);
    const std::vector<Type> expected{Type::Quads, Type::StencilBegin, Type::Quads, Type::StencilContent, Type::Quads,
                                     Type::StencilBegin, Type::Quads, Type::StencilContent, Type::Quads,
                                     Type::StencilEnd, Type::StencilEnd, Type::Quads};
    ASSERT_EQ(q.commands().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(q.commands()[i].type, expected[i]) << i;
    EXPECT_TRUE(q.commands()[1].inverted);
    EXPECT_FLOAT_EQ(q.commands()[1].alphaThreshold, 0.3f);
    EXPECT_FALSE(q.commands()[5].inverted);
    EXPECT_EQ(q.drawCallCount(), 6);
}

TEST(RenderQueueTest, UnbalancedStencilEndIsIgnored) {
    RenderQueue q;
    q.endStencil();
    q.beginStencilContent();
    EXPECT_TRUE(q.commands().empty());
}

TEST(RenderQueueTest, ClearEmptiesEverything) {
    RenderQueue q;
    quad(q, 1);
    q.beginStencil(false, 1);
    q.clear();
    EXPECT_TRUE(q.commands().empty());
    EXPECT_EQ(q.quadCount(), 0u);
    q.endStencil();  // depth was reset too
    EXPECT_TRUE(q.commands().empty());
}

TEST(RenderQueueTest, NullRendererCountsTheBatchedCalls) {
    RenderQueue q;
    quad(q, 1);
    quad(q, 1);
    quad(q, 3);
    NullRenderer r;
    r.render(q, AffineTransform::identity(), FrameTarget{});
    EXPECT_EQ(r.lastStats().drawCalls, 2);
    EXPECT_EQ(r.lastStats().quads, 3);
    EXPECT_NE(r.createTexture(1, 1, nullptr), r.createTexture(1, 1, nullptr));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

void rect(RenderQueue& q, float x0, float y0, float x1, float y1) {
    const Vertex v[4] = {{x0, y0, 0, 0, 0, 0, 0, 0}, {x1, y0, 0, 0, 0, 0, 0, 0}, {x1, y1, 0, 0, 0, 0, 0, 0},
                         {x0, y1, 0, 0, 0, 0, 0, 0}};
    q.addQuad(1, BlendFunc::alphaPremultiplied(), v);
}

// Overdraw counts only what lies on the framebuffer, in its pixels.
TEST(RenderQueueTest, OverdrawSumsTheQuadsInsideTheFramebuffer) {
    const AffineTransform identity = AffineTransform::identity();
    RenderQueue q;
    EXPECT_EQ(q.overdraw(identity, 100, 50), 0.0);
    rect(q, 0, 0, 100, 50);  // the whole screen
    EXPECT_DOUBLE_EQ(q.overdraw(identity, 100, 50), 1.0);
    rect(q, -50, -50, 150, 100);  // oversized: counts once
    EXPECT_DOUBLE_EQ(q.overdraw(identity, 100, 50), 2.0);
    rect(q, 75, 25, 125, 75);  // a quarter of it on screen: 25 x 25
    EXPECT_DOUBLE_EQ(q.overdraw(identity, 100, 50), 2.0 + 625.0 / 5000.0);
    rect(q, 200, 0, 300, 50);  // off screen
    EXPECT_DOUBLE_EQ(q.overdraw(identity, 100, 50), 2.0 + 625.0 / 5000.0);
    // Design units scaled to twice as many pixels on a framebuffer twice the size: the same.
    AffineTransform twice = identity;
    twice.a = twice.d = 2;
    EXPECT_DOUBLE_EQ(q.overdraw(twice, 200, 100), 2.0 + 625.0 / 5000.0);

    RenderQueue turned;  // a diamond standing in a 20 x 20 screen: half its area
    const Vertex v[4] = {{10, 0, 0, 0, 0, 0, 0, 0}, {20, 10, 0, 0, 0, 0, 0, 0}, {10, 20, 0, 0, 0, 0, 0, 0},
                         {0, 10, 0, 0, 0, 0, 0, 0}};
    turned.addQuad(1, BlendFunc::alphaPremultiplied(), v);
    EXPECT_NEAR(turned.overdraw(identity, 20, 20), 0.5, 1e-9);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Held quads come out grouped by texture and blend, each group in its order, at the flush of
// their own scope only.
TEST(RenderQueueTest, DeferredQuadsComeOutGroupedAtTheirScopesFlush) {
    RenderQueue q;
    const int a = 0, b = 0;
    const Vertex v[4] = {};
    q.deferQuad(&a, 7, BlendFunc::additive(), v);
    quad(q, 1);
    q.deferQuad(&a, 8, BlendFunc::additive(), v);
    q.deferQuad(&b, 7, BlendFunc::additive(), v);
    q.deferQuad(&a, 7, BlendFunc::additive(), v);
    q.deferQuad(&a, 7, BlendFunc::alphaPremultiplied(), v);
    EXPECT_EQ(q.quadCount(), 1u);
    q.flushDeferred(&a);
    ASSERT_EQ(q.commands().size(), 4u);
    EXPECT_EQ(q.commands()[1].texture, 7u);
    EXPECT_EQ(q.commands()[1].quadCount, 2u);
    EXPECT_EQ(q.commands()[2].texture, 8u);
    EXPECT_EQ(q.commands()[3].blend, BlendFunc::alphaPremultiplied());
    q.flushDeferred(&a);  // nothing left for it
    EXPECT_EQ(q.quadCount(), 5u);
    q.flushDeferred(&b);
    EXPECT_EQ(q.quadCount(), 6u);
    q.deferQuad(&a, 7, BlendFunc::additive(), v);
    q.clear();
    q.flushDeferred(&a);
    EXPECT_EQ(q.quadCount(), 0u);
}

}  // namespace
}  // namespace engine
