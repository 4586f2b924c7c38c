#pragma once
// Builds the four vertices of a textured rectangle. Vertex order, shared by every node that
// draws quads and by the backends: bottom-left, bottom-right, top-right, top-left (counter-
// clockwise; two triangles 0-1-2 and 2-3-0).
#include <algorithm>

#include "platform/engine/Geometry.h"
#include "platform/engine/RenderQueue.h"

namespace engine {

struct TexRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // (u0, v0) is the top-left texel corner
};

// Premultiplies a tint by its alpha, the form vertex colours take.
inline Color4B premultiplied(Color4B c) {
    auto mul = [&](uint8_t x) { return static_cast<uint8_t>((x * c.a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

// `local` is the rectangle in content coordinates (y up); `tex` maps its top edge to v0.
inline void buildQuad(const AffineTransform& toWorld, const Rect& local, const TexRect& tex, Color4B tint,
                      Vertex (&out)[4]) {
    const Vec2 corners[4] = {{local.minX(), local.minY()},
                             {local.maxX(), local.minY()},
                             {local.maxX(), local.maxY()},
                             {local.minX(), local.maxY()}};
    const float us[4] = {tex.u0, tex.u1, tex.u1, tex.u0};
    const float vs[4] = {tex.v1, tex.v1, tex.v0, tex.v0};
    for (int i = 0; i < 4; ++i) {
        Vec2 w = toWorld.apply(corners[i]);
        out[i] = Vertex{w.x, w.y, us[i], vs[i], tint.r, tint.g, tint.b, tint.a};
    }
}

// Multiplies two 0..255 channels.
inline uint8_t mul255(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace engine
