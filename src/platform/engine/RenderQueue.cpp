#include "platform/engine/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/RenderBackend.h"

namespace engine {

void RenderQueue::clear() {
    deferred_.clear();
    commands_.clear();
    vertices_.clear();
    stencilDepth_ = 0;
}

void RenderQueue::addQuad(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.type == RenderCommand::Type::Quads && last.texture == texture && last.blend == blend &&
            last.firstVertex + last.quadCount * 4 == first) {
            ++last.quadCount;
            vertices_.insert(vertices_.end(), quad, quad + 4);
            return;
        }
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::Quads;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.firstVertex = first;
    cmd.quadCount = 1;
    commands_.push_back(cmd);
    vertices_.insert(vertices_.end(), quad, quad + 4);
}

void RenderQueue::deferQuad(const void* scope, uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]) {
    Deferred d{scope, texture, blend, {}};
    std::copy(quad, quad + 4, d.quad);
    deferred_.push_back(d);
}

void RenderQueue::flushDeferredSlow(const void* scope) {
    // Each texture and blend in the order they first came, each one's quads in their order.
    std::vector<Deferred> mine, rest;
    for (const Deferred& d : deferred_) (d.scope == scope ? mine : rest).push_back(d);
    if (mine.empty()) return;
    deferred_ = std::move(rest);
    std::vector<bool> done(mine.size(), false);
    for (size_t i = 0; i < mine.size(); ++i) {
        if (done[i]) continue;
        for (size_t j = i; j < mine.size(); ++j)
            if (!done[j] && mine[j].texture == mine[i].texture && mine[j].blend == mine[i].blend) {
                addQuad(mine[j].texture, mine[j].blend, mine[j].quad);
                done[j] = true;
            }
    }
}

void RenderQueue::beginStencil(bool inverted, float alphaThreshold) {
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilBegin;
    cmd.inverted = inverted;
    cmd.alphaThreshold = alphaThreshold;
    commands_.push_back(cmd);
    ++stencilDepth_;
}

void RenderQueue::beginStencilContent() {
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil content without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilContent;
    commands_.push_back(cmd);
}

void RenderQueue::endStencil() {
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil end without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilEnd;
    commands_.push_back(cmd);
    --stencilDepth_;
}

int RenderQueue::drawCallCount() const {
    int n = 0;
    for (const RenderCommand& cmd : commands_)
        if (cmd.type == RenderCommand::Type::Quads && cmd.quadCount > 0) ++n;
    return n;
}

namespace {

// Area of a convex polygon clipped to [0, w] x [0, h] (Sutherland-Hodgman, one edge at a time).
double clippedArea(std::vector<Vec2> poly, float w, float h) {
    auto clip = [&poly](auto inside, auto cut) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) out.push_back(a);
            if (ina != inb) out.push_back(cut(a, b));
        }
        poly = std::move(out);
    };
    auto atX = [](Vec2 a, Vec2 b, float x) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    auto atY = [](Vec2 a, Vec2 b, float y) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    clip([](Vec2 p) { return p.x >= 0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, 0); });
    clip([w](Vec2 p) { return p.x <= w; }, [&](Vec2 a, Vec2 b) { return atX(a, b, w); });
    clip([](Vec2 p) { return p.y >= 0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, 0); });
    clip([h](Vec2 p) { return p.y <= h; }, [&](Vec2 a, Vec2 b) { return atY(a, b, h); });
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

}  // namespace

double RenderQueue::overdraw(const AffineTransform& toPixels, float width, float height) const {
    if (!(width > 0 && height > 0)) return 0;
    double covered = 0;
    for (size_t i = 0; i + 3 < vertices_.size(); i += 4) {
        std::vector<Vec2> poly;
        for (size_t k = 0; k < 4; ++k) poly.push_back(toPixels.apply(Vec2(vertices_[i + k].x, vertices_[i + k].y)));
        covered += clippedArea(std::move(poly), width, height);
    }
    return covered / (double(width) * height);
}

void NullRenderer::render(const RenderQueue& queue, const AffineTransform&, const FrameTarget&) {
    stats_.drawCalls = queue.drawCallCount();
    stats_.quads = static_cast<int>(queue.quadCount());
}

} // namespace engine
