#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/RenderQueue.h"
#include "platform/engine/internal/RenderBackend.h"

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
    q.setMerging(false);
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
    const std::vector<Type> expected{Type::Quads, Type::StencilBegin, Type::Quads,      Type::StencilContent,
                                     Type::Quads, Type::StencilBegin, Type::Quads,      Type::StencilContent,
                                     Type::Quads, Type::StencilEnd,   Type::StencilEnd, Type::Quads};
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

}  // namespace
}  // namespace engine

namespace engine {
namespace {

void rect(RenderQueue& q, float x0, float y0, float x1, float y1) {
    const Vertex v[4] = {{x0, y0, 0, 0, 0, 0, 0, 0},
                         {x1, y0, 0, 0, 0, 0, 0, 0},
                         {x1, y1, 0, 0, 0, 0, 0, 0},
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
    const Vertex v[4] = {{10, 0, 0, 0, 0, 0, 0, 0},
                         {20, 10, 0, 0, 0, 0, 0, 0},
                         {10, 20, 0, 0, 0, 0, 0, 0},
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

namespace engine {
namespace {

// A quad over [x0, x1] x [y0, y1] whose vertices carry `mark` in red, to follow it.
void box(RenderQueue& q, uint32_t texture, float x0, float y0, float x1, float y1, uint8_t mark,
         BlendFunc blend = BlendFunc::alphaPremultiplied()) {
    const Vertex v[4] = {{x0, y0, 0, 0, mark, 9, 9, 200},
                         {x1, y0, 0, 0, mark, 9, 9, 200},
                         {x1, y1, 0, 0, mark, 9, 9, 200},
                         {x0, y1, 0, 0, mark, 9, 9, 200}};
    q.addQuad(texture, blend, v);
}

// The marks of each quads command, in submit order.
std::vector<std::vector<int>> calls(const RenderQueue& q) {
    std::vector<std::vector<int>> out;
    for (const RenderCommand& c : q.commands()) {
        if (c.type != RenderCommand::Type::Quads) continue;
        out.emplace_back();
        for (uint32_t i = 0; i < c.quadCount; ++i)
            out.back().push_back(q.vertices()[c.firstVertex + i * 4].r);
    }
    return out;
}

// A quad joins the last call of its texture when nothing drawn after that call covers any of
// its pixels; quads that overlap, or only touch, keep their order.
TEST(RenderQueueTest, AQuadJoinsAnEarlierCallOnlyPastQuadsItDoesNotOverlap) {
    using Calls = std::vector<std::vector<int>>;
    struct Case {
        const char* what;
        float x0, x1;  // of the third quad (texture 1), beside texture 2's quad at [10, 20]
        Calls expected;
    };
    const Case cases[] = {
        {"apart", 30, 40, Calls{{1, 3}, {2}}},
        {"on the quad between", 15, 25, Calls{{1}, {2}, {3}}},
        {"touching its edge", 20, 30, Calls{{1}, {2}, {3}}},
        {"on its own earlier quad only", -5, 5, Calls{{1, 3}, {2}}},
    };
    for (const Case& c : cases) {
        RenderQueue q;
        box(q, 1, 0, 0, 8, 8, 1);
        box(q, 2, 10, 0, 20, 8, 2);
        box(q, 1, c.x0, 0, c.x1, 8, 3);
        EXPECT_EQ(calls(q), c.expected) << c.what;
    }
}

TEST(RenderQueueTest, JoiningShiftsTheLaterCallsAndKeepsEveryQuadsVertices) {
    RenderQueue q;
    box(q, 1, 0, 0, 8, 8, 1);
    box(q, 2, 10, 0, 18, 8, 2);
    box(q, 3, 20, 0, 28, 8, 3);
    box(q, 1, 30, 0, 38, 8, 4);  // past both
    box(q, 3, 40, 0, 48, 8, 5);  // the last call's own texture
    box(q, 2, 50, 0, 58, 8, 6);  // past texture 3's two quads
    EXPECT_EQ(calls(q), (std::vector<std::vector<int>>{{1, 4}, {2, 6}, {3, 5}}));
    EXPECT_EQ(q.vertices().size(), 24u);
    for (size_t i = 0; i < q.vertices().size(); i += 4)  // quads stay whole
        for (size_t k = 1; k < 4; ++k) EXPECT_EQ(q.vertices()[i + k].r, q.vertices()[i].r);
    EXPECT_EQ(q.drawCallCount(), 3);
}

TEST(RenderQueueTest, NothingJoinsACallOnTheOtherSideOfAStencilStep) {
    RenderQueue q;
    box(q, 1, 0, 0, 8, 8, 1);
    q.beginStencil(false, 1.0f);
    box(q, 1, 100, 0, 108, 8, 2);  // mask
    q.beginStencilContent();
    box(q, 1, 200, 0, 208, 8, 3);
    q.endStencil();
    box(q, 1, 300, 0, 308, 8, 4);
    EXPECT_EQ(calls(q), (std::vector<std::vector<int>>{{1}, {2}, {3}, {4}}));
}

// src + dst either way: additive quads take the normal blend with no alpha, so they batch
// with the pictures of their texture; a stencil mask keeps its alpha for the threshold.
TEST(RenderQueueTest, AdditiveQuadsBatchAsPremultipliedOnesWithoutAlpha) {
    RenderQueue q;
    box(q, 1, 0, 0, 8, 8, 1);
    box(q, 1, 4, 0, 12, 8, 2, BlendFunc::additive());
    ASSERT_EQ(q.drawCallCount(), 1);
    EXPECT_EQ(q.commands()[0].blend, BlendFunc::alphaPremultiplied());
    EXPECT_EQ(q.vertices()[0].a, 200);
    EXPECT_EQ(q.vertices()[4].a, 0);
    EXPECT_EQ(q.vertices()[4].g, 9);

    q.beginStencil(false, 0.5f);
    box(q, 1, 0, 0, 8, 8, 3, BlendFunc::additive());
    q.beginStencilContent();
    box(q, 1, 0, 0, 8, 8, 4, BlendFunc::additive());
    q.endStencil();
    EXPECT_EQ(q.commands()[2].blend, BlendFunc::additive());
    EXPECT_EQ(q.vertices()[8].a, 200);
    EXPECT_EQ(q.commands()[4].blend, BlendFunc::alphaPremultiplied());
    EXPECT_EQ(q.vertices()[12].a, 0);

    RenderQueue strict;
    strict.setMerging(false);
    box(strict, 1, 0, 0, 8, 8, 1);
    box(strict, 2, 10, 0, 18, 8, 2);
    box(strict, 1, 20, 0, 28, 8, 3, BlendFunc::additive());
    EXPECT_EQ(calls(strict), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
    EXPECT_EQ(strict.commands()[2].blend, BlendFunc::additive());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

void square(RenderQueue& q, uint32_t texture, float x, float y, float side, uint8_t alpha = 255) {
    const Vertex v[4] = {{x, y, 0, 0, alpha, alpha, alpha, alpha},
                         {x + side, y, 1, 0, alpha, alpha, alpha, alpha},
                         {x + side, y + side, 1, 1, alpha, alpha, alpha, alpha},
                         {x, y + side, 0, 1, alpha, alpha, alpha, alpha}};
    q.addQuad(texture, BlendFunc::alphaPremultiplied(), v);
}

bool sameRect(const Rect& r, float x, float y, float w, float h) {
    return r.minX() == x && r.minY() == y && r.size.width == w && r.size.height == h;
}

// Two frames of three squares: a moved square gives its old and its new place, a tinted one
// its place twice; equal frames give nothing; another set of commands gives no areas at all.
TEST(RenderQueueTest, ChangedAreasNameTheOldAndNewPlaceOfEveryChangedQuad) {
    RenderQueue before, after;
    square(before, 1, 0, 0, 10);
    square(before, 1, 100, 0, 10);
    square(before, 2, 200, 200, 20);
    square(after, 1, 0, 0, 10);
    square(after, 1, 105, 3, 10);         // moved
    square(after, 2, 200, 200, 20, 128);  // tinted
    std::vector<Rect> areas;
    ASSERT_TRUE(after.changedAreas(before, areas, 64));
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_TRUE(sameRect(areas[0], 100, 0, 10, 10));
    EXPECT_TRUE(sameRect(areas[1], 105, 3, 10, 10));
    EXPECT_TRUE(sameRect(areas[2], 200, 200, 20, 20));
    EXPECT_TRUE(sameRect(areas[3], 200, 200, 20, 20));

    ASSERT_TRUE(before.changedAreas(before, areas, 64));
    EXPECT_TRUE(areas.empty());

    RenderQueue more = before;
    square(more, 3, 50, 50, 5);
    EXPECT_FALSE(more.changedAreas(before, areas, 64));
    EXPECT_FALSE(before.changedAreas(more, areas, 64));
    RenderQueue otherTexture;
    square(otherTexture, 1, 0, 0, 10);
    square(otherTexture, 1, 100, 0, 10);
    square(otherTexture, 3, 200, 200, 20);
    EXPECT_FALSE(otherTexture.changedAreas(before, areas, 64));
    // Two changed quads are four places: fewer allowed than that gives up.
    EXPECT_TRUE(after.changedAreas(before, areas, 4));
    EXPECT_FALSE(after.changedAreas(before, areas, 3));
}

}  // namespace
}  // namespace engine
