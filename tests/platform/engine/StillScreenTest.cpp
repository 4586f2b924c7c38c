// A screen on which nothing changes is not drawn again: the director hands the renderer a
// frame only when its draw list, target or textures differ from the frame on screen, while
// the game's frames keep running and counting.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../../support/VirtualClock.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {
namespace {

using testsupport::stepFrames;

// Counts what reaches it; each frame costs one draw call per command.
class CountingRenderer : public RenderBackend {
public:
    explicit CountingRenderer(int& renders) : renders_(renders) {}
    uint32_t createTexture(int, int, const uint8_t*) override { return ++next_; }
    void destroyTexture(uint32_t) override {}
    void render(const RenderQueue& queue, const AffineTransform&, const FrameTarget&) override {
        ++renders_;
        stats_.drawCalls = queue.drawCallCount();
    }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    int& renders_;
    uint32_t next_ = 0;
};

class StillScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& d = director();
        d.reset();
        d.setRenderer(std::make_unique<CountingRenderer>(renders_));
        auto scene = Scene::create();
        box_ = LayerColor::create(Color4B{200, 40, 40, 255});
        box_->setContentSize(Size(50, 50));
        scene->addChild(box_);
        d.runWithScene(scene);
    }
    void TearDown() override {
        box_.reset();
        director().reset();
        director().setRenderer(nullptr);
    }
    static Director& director() { return Director::getInstance(); }
    int renders_ = 0;
    std::shared_ptr<LayerColor> box_;
};

TEST_F(StillScreenTest, AStillScreenIsDrawnOnceWhileItsFramesKeepCounting) {
    stepFrames(1);
    EXPECT_EQ(renders_, 1);
    const int calls = director().lastDrawCalls();
    EXPECT_GT(calls, 0);

    stepFrames(300);
    EXPECT_EQ(renders_, 1);
    EXPECT_FALSE(director().lastFrameDrawn());
    EXPECT_EQ(director().getTotalFrames(), 301u);
    // What a state dump reads is the frame on screen, not a zero.
    EXPECT_EQ(director().lastDrawCalls(), calls);
    // A screenshot draws it all the same.
    director().drawScene();
    EXPECT_EQ(renders_, 2);
}

TEST_F(StillScreenTest, MotionIsDrawnEveryFrameAndStopsWithIt) {
    stepFrames(1);
    box_->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    stepFrames(30);
    EXPECT_EQ(renders_, 31);
    stepFrames(60);
    EXPECT_EQ(renders_, 31) << "the move has ended";
}

TEST_F(StillScreenTest, EachKindOfChangeDrawsOneFrame) {
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"colour",
         [this] {
             box_->setColor(Color3B{10, 200, 10});
         }},
        {"opacity", [this] { box_->setOpacity(100); }},
        {"a node added",
         [this] {
             box_->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
         }},
        {"the frame's size", [] { director().setFrameSize(Size(960, 1600)); }},
        // A new texture may take the id of one on screen: the same list, other pixels.
        {"a texture made",
         [] {
             Texture2D::createFromRGBA(1, 1, {255, 255, 255, 255}, "new");
         }},
        {"the screen's pixels lost", [] { director().redrawNextFrame(); }},
        {"hidden", [this] { box_->setVisible(false); }},
    };
    stepFrames(1);
    for (const Case& c : cases) {
        const int before = renders_;
        c.make();
        stepFrames(10);
        EXPECT_EQ(renders_, before + 1) << c.change;
    }
}

}  // namespace
}  // namespace engine
