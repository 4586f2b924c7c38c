/*
 * Builds the list of draw commands for a frame over one shared vertex array, folding new quads
 * into existing commands where it can. addQuad settles the blend, append tries the last command,
 * then joinable looks further back and joinInto inserts there; otherwise push opens a new command.
 * commands_ and bounds_ grow together, so one index serves both, and vertices lie in the order of
 * their commands. Stencil steps must come as begin, content, end.
 */
#include "platform/engine/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {

namespace {
// Lookback bounds: a frame has a few dozen commands; beyond these a quad starts a new call.
constexpr size_t kMaxLookbackCommands = 24;
constexpr uint32_t kMaxQuadsCompared = 2048;
// Quads closer than this count as overlapping, so edges that only touch stay in order too.
constexpr float kTouch = 1e-3f;
}  // namespace

void RenderQueue::clear() {
    deferred_.clear();
    commands_.clear();
    bounds_.clear();
    vertices_.clear();
    stencilDepth_ = 0;
    inMask_ = false;
}

// The box is axis-aligned, so for a rotated quad it is larger than the quad: an overlap test may
// refuse a harmless join but does not miss a real overlap.
RenderQueue::Box RenderQueue::boxOf(const Vertex* quad) {
    Box b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, quad[i].x);
        b.y0 = std::min(b.y0, quad[i].y);
        b.x1 = std::max(b.x1, quad[i].x);
        b.y1 = std::max(b.y1, quad[i].y);
    }
    return b;
}

namespace {
template <typename B>
void grow(B& b, const B& box) {
    b = {std::min(b.x0, box.x0), std::min(b.y0, box.y0), std::max(b.x1, box.x1), std::max(b.y1, box.y1)};
}

template <typename B>
bool overlap(const B& a, const B& b) {
    return a.x0 < b.x1 + kTouch && b.x0 < a.x1 + kTouch && a.y0 < b.y1 + kTouch && b.y0 < a.y1 + kTouch;
}
}  // namespace

void RenderQueue::push(const RenderCommand& cmd, const Box& box) {
    commands_.push_back(cmd);
    bounds_.push_back(box);
}

// Walks back from the newest command to the nearest with the same texture and blend. The new quad
// must be clear of the quads in each command passed, since joining draws it before them.
long RenderQueue::joinable(uint32_t texture, BlendFunc blend, const Box& box) const {
    uint32_t compared = 0;
    for (size_t i = commands_.size(), seen = 0; i-- > 0 && seen < kMaxLookbackCommands; ++seen) {
        const RenderCommand& cmd = commands_[i];
        if (cmd.type != RenderCommand::Type::Quads) return -1;  // never across a stencil step
        // Tested before the overlap: a joined quad goes behind the quads already in this command,
        // so covering them keeps the order.
        if (cmd.texture == texture && cmd.blend == blend) return static_cast<long>(i);
        if (!overlap(bounds_[i], box)) continue;
        // The union is coarse (a row of cells spans the board): look at each quad.
        if (cmd.quadCount > kMaxQuadsCompared - compared) return -1;
        // The count runs over the whole search and stays within kMaxQuadsCompared, so the
        // subtraction above cannot wrap. After 2000 quads a command of 49 ends the search, as only
        // 48 are left.
        compared += cmd.quadCount;
        for (uint32_t q = 0; q < cmd.quadCount; ++q)
            if (overlap(boxOf(&vertices_[cmd.firstVertex + q * 4]), box)) return -1;
    }
    return -1;
}

// Later commands must move along with their vertices. If command 0 holds 2 quads from vertex 0 and
// command 1 starts at 8, the new quad takes vertices 8 to 11 and command 1 then starts at 12.
void RenderQueue::joinInto(size_t index, const Vertex (&quad)[4], const Box& box) {
    RenderCommand& cmd = commands_[index];
    const uint32_t at = cmd.firstVertex + cmd.quadCount * 4;
    vertices_.insert(vertices_.begin() + at, quad, quad + 4);
    ++cmd.quadCount;
    grow(bounds_[index], box);
    for (size_t i = index + 1; i < commands_.size(); ++i)
        if (commands_[i].type == RenderCommand::Type::Quads) commands_[i].firstVertex += 4;
}

void RenderQueue::addQuad(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]) {
    // The premultiplied blend gives src + dst * (1 - alpha), which is the additive sum once alpha
    // is 0: 0.25 over 0.5 makes 0.75 either way. In a mask the alpha decides which texels mark it,
    // so it must stay.
    if (merge_ && !inMask_ && blend == BlendFunc::additive()) {
        Vertex folded[4] = {quad[0], quad[1], quad[2], quad[3]};
        for (Vertex& v : folded) v.a = 0;
        append(texture, BlendFunc::alphaPremultiplied(), folded);
        return;
    }
    append(texture, blend, quad);
}

void RenderQueue::append(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    const Box box = boxOf(quad);
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        // No overlap test is needed here, as the quad stays the newest. The vertex check ensures
        // that the command's quads end where the new one begins.
        if (last.type == RenderCommand::Type::Quads && last.texture == texture && last.blend == blend &&
            last.firstVertex + last.quadCount * 4 == first) {
            ++last.quadCount;
            vertices_.insert(vertices_.end(), quad, quad + 4);
            grow(bounds_.back(), box);
            return;
        }
        if (merge_) {
            if (const long into = joinable(texture, blend, box); into >= 0) {
                joinInto(static_cast<size_t>(into), quad, box);
                return;
            }
        }
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::Quads;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.firstVertex = first;
    cmd.quadCount = 1;
    push(cmd, box);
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
    // Quads held as A B A C B, by texture and blend, come out as A A B B C; done keeps a quad from
    // being sent twice.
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
    // The empty box only keeps bounds_ in step with commands_: joinable stops at a stencil command
    // before reading its box.
    push(cmd, {});
    ++stencilDepth_;
    inMask_ = true;
}

void RenderQueue::beginStencilContent() {
    // Without an open stencil no command is added; the same check in endStencil keeps
    // stencilDepth_ from dropping below zero.
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil content without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilContent;
    push(cmd, {});
    inMask_ = false;
}

void RenderQueue::endStencil() {
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil end without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilEnd;
    push(cmd, {});
    --stencilDepth_;
}

bool RenderQueue::sameDrawingAs(const RenderQueue& other) const {
    // Padding bytes could differ between equal vertices and make memcmp report a change.
    static_assert(sizeof(Vertex) == 4 * sizeof(float) + 4, "vertices compare as bytes");
    if (commands_ != other.commands_ || vertices_.size() != other.vertices_.size()) return false;
    return vertices_.empty() ||
           std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0;
}

bool RenderQueue::changedAreas(const RenderQueue& before, std::vector<Rect>& areas, size_t most) const {
    areas.clear();
    if (commands_ != before.commands_ || vertices_.size() != before.vertices_.size()) return false;
    auto add = [&areas](const Box& b) { areas.emplace_back(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0); };
    // Equal commands and sizes mean that a quad at one index belongs to the same command in both
    // queues, so position is enough to pair them.
    for (size_t i = 0; i + 4 <= vertices_.size(); i += 4) {
        const Vertex* now = &vertices_[i];
        const Vertex* then = &before.vertices_[i];
        if (std::memcmp(now, then, 4 * sizeof(Vertex)) == 0) continue;
        // Each changed quad takes two entries. With most = 5 two quads fit and a third returns
        // false, leaving only part of the changes in areas.
        if (areas.size() + 2 > most) return false;
        add(boxOf(then));
        add(boxOf(now));
    }
    return true;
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
    // Keeps the corners inside one edge and adds a point where a side crosses it. cut runs only
    // when the two ends lie on different sides, so their coordinates differ and the division is
    // not by zero. A side from (-1, 0) to (1, 2) cut at x = 0 gives (0, 1).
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
    // The shoelace sum is twice the signed area, and abs makes it fit either winding. A polygon
    // clipped away entirely gives 0.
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
        for (size_t k = 0; k < 4; ++k)
            poly.push_back(toPixels.apply(Vec2(vertices_[i + k].x, vertices_[i + k].y)));
        covered += clippedArea(std::move(poly), width, height);
    }
    // On a 100 x 100 framebuffer, one quad over all of it and one over half cover 15000 pixels,
    // giving 1.5.
    return covered / (double(width) * height);
}

void NullRenderer::render(const RenderQueue& queue, const AffineTransform&, const FrameTarget&) {
    stats_.drawCalls = queue.drawCallCount();
    stats_.quads = static_cast<int>(queue.quadCount());
}

}  // namespace engine
