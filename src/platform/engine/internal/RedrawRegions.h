#pragma once
// What of a frame to draw again when only some quads changed: their old and new places in
// framebuffer pixels, rounded out, padded and merged into a few boxes; or nothing, when
// drawing the whole frame costs about as much.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {

constexpr size_t kMaxRedrawRegions = 4;
// Past this many changed places (a cascade, a scroll) the frame is drawn whole: joining
// them costs more than it could save.
constexpr size_t kMostChangedPlaces = 64;

// `changed` in world units, `toPixels` as the frame draws them, `area` the game's part of the
// framebuffer. nullopt: draw the whole frame.
std::optional<std::vector<FrameTarget::Box>> redrawRegions(const std::vector<Rect>& changed,
                                                           const AffineTransform& toPixels,
                                                           const FrameTarget::Box& area);

}  // namespace engine
