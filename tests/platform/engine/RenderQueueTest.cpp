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
    r.render(q, AffineTransform::identity(), 480, 800, Color4F{});
    EXPECT_EQ(r.lastStats().drawCalls, 2);
    EXPECT_EQ(r.lastStats().quads, 3);
    EXPECT_NE(r.createTexture(1, 1, nullptr), r.createTexture(1, 1, nullptr));
}

} // namespace
} // namespace engine
