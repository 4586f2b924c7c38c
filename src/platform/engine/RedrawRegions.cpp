#include "platform/engine/internal/RedrawRegions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

struct Span {
    long x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
    long area() const { return (x1 - x0) * (y1 - y0); }
};

Span unite(const Span& a, const Span& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool touch(const Span& a, const Span& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Joins boxes that overlap or touch until none do: what is left covers no pixel twice.
void joinTouching(std::vector<Span>& spans) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < spans.size() && !joined; ++i)
            for (size_t j = i + 1; j < spans.size(); ++j)
                if (touch(spans[i], spans[j])) {
                    spans[i] = unite(spans[i], spans[j]);
                    spans.erase(spans.begin() + long(j));
                    joined = true;
                    break;
                }
    }
}

}  // namespace

std::optional<std::vector<FrameTarget::Box>> redrawRegions(const std::vector<Rect>& changed,
                                                           const AffineTransform& toPixels,
                                                           const FrameTarget::Box& area) {
    // A pixel is drawn when its centre is inside a quad, and a linear texture reads one texel
    // past its edge: one pixel of margin covers both.
    constexpr double kMargin = 1;
    std::vector<Span> spans;
    for (const Rect& r : changed) {
        const Vec2 corners[4] = {toPixels.apply({r.minX(), r.minY()}), toPixels.apply({r.maxX(), r.minY()}),
                                 toPixels.apply({r.maxX(), r.maxY()}), toPixels.apply({r.minX(), r.maxY()})};
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const Vec2& c : corners) {
            if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
            x0 = std::min(x0, double(c.x));
            y0 = std::min(y0, double(c.y));
            x1 = std::max(x1, double(c.x));
            y1 = std::max(y1, double(c.y));
        }
        Span s{long(std::floor(std::max(x0 - kMargin, double(area.x)))),
               long(std::floor(std::max(y0 - kMargin, double(area.y)))),
               long(std::ceil(std::min(x1 + kMargin, double(area.x + area.width)))),
               long(std::ceil(std::min(y1 + kMargin, double(area.y + area.height))))};
        if (s.x0 < s.x1 && s.y0 < s.y1) spans.push_back(s);
    }
    joinTouching(spans);
    while (spans.size() > kMaxRedrawRegions) {
        // Join the two whose box adds the fewest pixels.
        size_t bi = 0, bj = 1;
        long least = std::numeric_limits<long>::max();
        for (size_t i = 0; i < spans.size(); ++i)
            for (size_t j = i + 1; j < spans.size(); ++j) {
                const long extra = unite(spans[i], spans[j]).area() - spans[i].area() - spans[j].area();
                if (extra < least) {
                    least = extra;
                    bi = i;
                    bj = j;
                }
            }
        spans[bi] = unite(spans[bi], spans[bj]);
        spans.erase(spans.begin() + long(bj));
        joinTouching(spans);
    }
    long pixels = 0;
    for (const Span& s : spans) pixels += s.area();
    // Redrawing a part costs a copy of the whole frame to the screen besides, and a software
    // GL finishes the part's drawing before it, waking all its threads once more: past an
    // eighth of the frame that costs more than it saves.
    if (8 * pixels > long(area.width) * long(area.height)) return std::nullopt;
    std::vector<FrameTarget::Box> boxes;
    for (const Span& s : spans) boxes.push_back({int(s.x0), int(s.y0), int(s.x1 - s.x0), int(s.y1 - s.y0)});
    return boxes;
}

}  // namespace engine
