#pragma once
// The draw list a frame produces: textured quads and stencil steps, in draw order. The
// scene graph fills it without any GL; a render backend submits it. Batching rule shared
// by every backend: consecutive quads with equal texture and blend function inside the
// same stencil state form one draw call. A quad may also join an earlier call of its
// texture and blend when nothing drawn since then overlaps it: quads that share no pixel
// give the same picture in either order, and HUD pictures, labels and effects from
// several textures interleave a lot without touching. Additive quads are drawn with the
// normal premultiplied blend and a zero alpha (src + dst either way, the framebuffer's
// alpha stays 1), so glows and sparkles batch with the pictures around them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

// GL blend factor values (the numbers of the GL enums, so no GL header is needed here).
namespace blend {
constexpr uint32_t Zero = 0, One = 1, SrcAlpha = 0x0302, OneMinusSrcAlpha = 0x0303, DstColor = 0x0306;
}

struct BlendFunc {
    uint32_t src = blend::One;
    uint32_t dst = blend::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    // Textures are premultiplied, so normal blending is ONE, ONE_MINUS_SRC_ALPHA.
    static constexpr BlendFunc alphaPremultiplied() { return {blend::One, blend::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {blend::One, blend::One}; }
};

struct Vertex {
    float x, y;          // world (design) units
    float u, v;          // texture coordinates, 0..1, v = 0 at the top row of the image
    uint8_t r, g, b, a;  // premultiplied tint
};

struct RenderCommand {
    enum class Type : uint8_t { Quads, StencilBegin, StencilContent, StencilEnd };
    Type type = Type::Quads;
    uint32_t texture = 0;  // backend texture id; 0 = solid white
    BlendFunc blend;
    uint32_t firstVertex = 0;  // Quads: index into vertices, 4 per quad
    uint32_t quadCount = 0;
    // Stencil steps: the mask is drawn between StencilBegin and StencilContent; texels with
    // alpha <= alphaThreshold do not mark it (threshold 1 marks the whole quads). The content
    // drawn until StencilEnd shows inside the mask, or outside it when inverted.
    bool inverted = false;
    float alphaThreshold = 1.0f;
    bool operator==(const RenderCommand&) const = default;
};

class RenderQueue {
public:
    void clear();
    // Appends one quad; merges into the previous command when texture and blend match, or
    // into an earlier one of the same stencil state that nothing since overlaps (above).
    void addQuad(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]);
    // Joining earlier commands and folding additive into the normal blend are on by
    // default; off keeps strict draw order and the blends asked for (stencil masks, whose
    // alpha threshold needs the real alpha, and tests comparing the two pictures).
    void setMerging(bool on) { merge_ = on; }
    // Holds a quad back until flushDeferred(scope): the quads held for one scope come out
    // grouped by texture and blend, so many small effects under one parent cost one draw call
    // per texture instead of one each. Nodes flush their children's quads before a sibling
    // of another z-order and at their end, so held quads move only past siblings of equal z.
    void deferQuad(const void* scope, uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]);
    void flushDeferred(const void* scope) {
        if (!deferred_.empty()) flushDeferredSlow(scope);
    }
    void beginStencil(bool inverted, float alphaThreshold);
    void beginStencilContent();
    void endStencil();
    const std::vector<RenderCommand>& commands() const { return commands_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // The same commands over the same vertices, bit for bit: the same picture from the same
    // textures.
    bool sameDrawingAs(const RenderQueue& other) const;
    // Where this queue's picture can differ from `before`'s, in world units: the old and the
    // new place of every quad that changed. False when the commands themselves differ (a
    // quad added or gone, another batching), or when more than `most` places changed: then
    // the whole picture is to be drawn, and counting further is wasted.
    bool changedAreas(const RenderQueue& before, std::vector<Rect>& areas, size_t most) const;
    // Draw calls that submitting this queue costs (the batched quad commands).
    int drawCallCount() const;
    size_t quadCount() const { return vertices_.size() / 4; }
    // How many times over the quads cover a width x height framebuffer (`toPixels` maps world
    // units to its pixels): the sum of their areas inside it, stencil masks included, divided
    // by its area. Every covered pixel costs the software rasteriser a fragment.
    double overdraw(const AffineTransform& toPixels, float width, float height) const;

private:
    struct Deferred {
        const void* scope;
        uint32_t texture;
        BlendFunc blend;
        Vertex quad[4];
    };
    struct Box {
        float x0, y0, x1, y1;
    };
    static Box boxOf(const Vertex* quad);
    void flushDeferredSlow(const void* scope);
    void push(const RenderCommand& cmd, const Box& box);
    // The earlier command this quad may join, or -1.
    long joinable(uint32_t texture, BlendFunc blend, const Box& box) const;
    void joinInto(size_t index, const Vertex (&quad)[4], const Box& box);
    void append(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]);
    std::vector<Deferred> deferred_;
    std::vector<RenderCommand> commands_;
    std::vector<Box> bounds_;  // per command: what its quads cover, in world units
    std::vector<Vertex> vertices_;
    int stencilDepth_ = 0;
    bool inMask_ = false;  // between a stencil's begin and its content
    bool merge_ = true;
};

}  // namespace engine
