#pragma once
// A render backend turns a RenderQueue into pixels. GLRenderer draws through OpenGL ES 2
// shaders into the current SDL GL context (a window or SDL's offscreen driver);
// NullRenderer draws nothing, for headless runs, but hands out texture ids and counts the
// draw calls a real backend would make.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

class RenderQueue;

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
};

// Where a frame is drawn: a framebuffer of width x height pixels, of which `area` (pixels,
// y up) shows the game; the rest is filled with `bars`, and nothing is drawn there.
struct FrameTarget {
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    int width = 0, height = 0;
    Box area;
    Color4F clear{0, 0, 0, 1};
    Color4F bars{0, 0, 0, 1};
    // What lies outside the area was drawn already (the backdrop of a wide screen): keep it.
    bool keepOutside = false;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isNull() const { return false; }
    // False: nothing looks at the frame, not even its statistics.
    virtual bool wantsDrawLists() const { return true; }
    // Pixels: width*height*4 bytes, RGBA, premultiplied, top row first.
    virtual uint32_t createTexture(int width, int height, const uint8_t* pixels) = 0;
    virtual void destroyTexture(uint32_t id) = 0;
    // Clears, draws the queue with `designToPixels` mapping world units to framebuffer
    // pixels (y up) into the target's game area.
    virtual void render(const RenderQueue& queue, const AffineTransform& designToPixels,
                        const FrameTarget& target) = 0;
    // The same picture as render(), drawn again only inside `regions` (pixels, y up) where
    // the backend keeps the frame it drew last; `regions` must hold every pixel that can
    // differ from that frame. A backend that keeps no frame draws it all.
    virtual void renderRegions(const RenderQueue& queue, const AffineTransform& designToPixels,
                               const FrameTarget& target, const std::vector<FrameTarget::Box>& regions) {
        (void)regions;
        render(queue, designToPixels, target);
    }
    // Waits until the frames handed to the GPU are drawn (a software GL otherwise queues
    // frames without bound when nothing waits for the screen).
    virtual void finish() {}
    virtual RenderStats lastStats() const { return stats_; }
    // Reads back the last frame: RGBA, width*height*4 bytes, top row first. False when the
    // backend has no pixels.
    virtual bool readPixels(std::vector<uint8_t>& out, int& width, int& height) = 0;

protected:
    RenderStats stats_;
};

class NullRenderer : public RenderBackend {
public:
    // Without `drawLists` the director does not build the frame's draw lists at all: only
    // the draw order is walked, which touch delivery follows.
    explicit NullRenderer(bool drawLists = true) : drawLists_(drawLists) {}
    bool isNull() const override { return true; }
    bool wantsDrawLists() const override { return drawLists_; }
    uint32_t createTexture(int, int, const uint8_t*) override { return ++next_; }
    void destroyTexture(uint32_t) override {}
    void render(const RenderQueue& queue, const AffineTransform&, const FrameTarget&) override;
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    uint32_t next_ = 0;
    bool drawLists_;
};

// Needs a current GL ES 2+ context; returns null (with a log line) when shaders fail.
// `programCache` names a file that keeps the linked programs between runs (none if empty).
std::unique_ptr<RenderBackend> createGLRenderer(const std::string& programCache = {});

}  // namespace engine
