/*
 * Checks the Director's frame loop, its scene changes and fades, and the mapping between design
 * units and pixels. Frames are run by hand, through stepFrames or mainLoop, so a test decides
 * exactly how many have passed. ProbeScene writes its lifecycle calls with the frame number into a
 * log, which lets a test compare both their order and their timing. The Director is shared by the
 * whole process, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/VirtualClock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene that notes its lifecycle calls with the frame number they came on.
class ProbeScene : public Scene {
public:
    explicit ProbeScene(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    static std::shared_ptr<ProbeScene> make(std::string name, std::vector<std::string>* log) {
        return std::make_shared<ProbeScene>(std::move(name), log);
    }
    // The base class is called first on entering and last on leaving, so both notes are written
    // while the scene counts as entered.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    // Notes whether the dispatcher takes input at this very moment, so the log shows that input is
    // back by the time the scene is told it has finished entering.
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note(Director::getInstance().getEventDispatcher().isEnabled() ? "finish (input on)"
                                                                      : "finish (input off)");
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }

private:
    void note(const std::string& what) {
        log_->push_back(name_ + " " + what + " @" + std::to_string(Director::getInstance().getTotalFrames()));
    }
    std::string name_;
    // Not owned, and it must outlive the scene: a scene still running at the end of a test exits
    // during the reset in TearDown and writes once more. The fixture's log_ is still alive then.
    std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

// Frame n (counting from 1) sees getTotalFrames() == n - 1 while it runs.
using testsupport::stepFrames;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
    Director& director() { return Director::getInstance(); }
    Log log_;
};

TEST_F(DirectorTest, TheWholeDesignAreaIsAlwaysVisible) {
    struct Case {
        Size frame;
        float visibleHeight, originY;
        Rect pixels;  // where the design area lands in the frame
    };
    // The design is 480 x 800. A frame 1080 wide gives 1080 / 480 = 2.25 pixels per unit, so 1920
    // pixels show 853.33 units, and the extra is split evenly: the origin is (800 - 853.33) / 2 =
    // -26.67. For 960 x 1280 the height decides: 1280 / 800 = 1.6, the width is 480 * 1.6 = 768,
    // and each bar is (960 - 768) / 2 = 96. For 1366 x 768 the bar of 452.6 is rounded to 453.
    const Case cases[] = {
        {{480, 800}, 800, 0, {0, 0, 480, 800}},
        {{1080, 1920}, 1920 / 2.25f, (800 - 1920 / 2.25f) / 2, {0, 0, 1080, 1920}},
        {{1080, 2400}, 2400 / 2.25f, (800 - 2400 / 2.25f) / 2, {0, 0, 1080, 2400}},
        // Wider than the design: the height is fitted and the game centred between bars.
        {{960, 1280}, 800, 0, {96, 0, 768, 1280}},
        {{1920, 1080}, 800, 0, {636, 0, 648, 1080}},
        {{1366, 768}, 800, 0, {453, 0, 460.8f, 768}},  // on a whole pixel
        {{800, 480}, 800, 0, {256, 0, 288, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        director().setFrameSize(c.frame);
        EXPECT_FLOAT_EQ(director().getVisibleSize().width, 480);
        EXPECT_NEAR(director().getVisibleSize().height, c.visibleHeight, 1e-3f);
        EXPECT_FLOAT_EQ(director().getVisibleOrigin().x, 0);
        EXPECT_NEAR(director().getVisibleOrigin().y, c.originY, 1e-3f);
        const Rect shown = director().getShownPixels();
        EXPECT_NEAR(shown.origin.x, c.pixels.origin.x, 1e-2f);
        EXPECT_NEAR(shown.origin.y, c.pixels.origin.y, 1e-2f);
        EXPECT_NEAR(shown.size.width, c.pixels.size.width, 1e-2f);
        EXPECT_NEAR(shown.size.height, c.pixels.size.height, 1e-2f);
        // The design area's corners are the shown rectangle's corners.
        const Vec2 low = director().designToPixels().apply(director().getVisibleOrigin());
        EXPECT_NEAR(low.x, c.pixels.origin.x, 1e-2f);
        EXPECT_NEAR(low.y, c.pixels.origin.y, 1e-2f);
        // convertToDesign takes window pixels with y down, while the shown rectangle has y up,
        // hence the subtraction from the frame height.
        const Vec2 centre =
            director().convertToDesign({c.pixels.origin.x + c.pixels.size.width / 2,
                                        c.frame.height - c.pixels.origin.y - c.pixels.size.height / 2});
        EXPECT_NEAR(centre.x, 240, 1e-2f);
        EXPECT_NEAR(centre.y, 400, 1e-2f);
    }
    // 2400 / 2.25 = 1066.67 units are visible, starting at (800 - 1066.67) / 2 = -133.33.
    director().setFrameSize({1080, 2400});
    EXPECT_GT(director().getVisibleSize().height, 800);
    EXPECT_LT(director().getVisibleOrigin().y, 0);
}

TEST_F(DirectorTest, PixelAndDesignCoordinatesAgree) {
    director().setFrameSize({1080, 1920});
    const Vec2 origin = director().getVisibleOrigin();
    const Size visible = director().getVisibleSize();
    // The window's top-left pixel is the visible area's top-left corner.
    Vec2 topLeft = director().convertToDesign({0, 0});
    EXPECT_NEAR(topLeft.x, origin.x, 1e-3f);
    EXPECT_NEAR(topLeft.y, origin.y + visible.height, 1e-3f);
    Vec2 centre = director().convertToDesign({540, 960});
    EXPECT_NEAR(centre.x, 240, 1e-3f);
    EXPECT_NEAR(centre.y, 400, 1e-3f);
    // And back: the design centre lands on the framebuffer's centre (y up).
    Vec2 px = director().designToPixels().apply({240, 400});
    EXPECT_NEAR(px.x, 540, 1e-3f);
    EXPECT_NEAR(px.y, 960, 1e-3f);
}

// A screen laid out for a tall frame stays whole when the frame turns less tall: it is
// fitted into the new frame as it was laid out; the next screen is laid out anew.
TEST_F(DirectorTest, AScreenKeepsItsLayoutWhenTheFrameChangesShape) {
    director().setFrameSize({1080, 2400});
    const Vec2 tallOrigin = director().getVisibleOrigin();
    const Size tallSize = director().getVisibleSize();
    auto first = ProbeScene::make("first", &log_);
    director().runWithScene(first);

    director().setFrameSize({1080, 1920});
    EXPECT_NEAR(director().getVisibleSize().height, 1920 / 2.25f, 1e-3f);  // for the next screen
    // The visible size has already moved on to 853.33 units, but the shown area stays at the
    // running scene's 1066.67. Code that places things for the next screen reads the first;
    // drawing and touches for the current one follow the second.
    const Rect area = director().getShownArea();
    EXPECT_EQ(area.origin, tallOrigin);
    EXPECT_EQ(area.size, tallSize);
    // The tall layout's top and bottom edges land on the frame's top and bottom.
    const Vec2 bottom = director().designToPixels().apply(tallOrigin);
    const Vec2 top = director().designToPixels().apply(tallOrigin + Vec2(tallSize.width, tallSize.height));
    EXPECT_NEAR(bottom.y, 0, 1e-2f);
    EXPECT_NEAR(top.y, 1920, 1e-2f);
    // The tall layout is fitted by height: 1920 / 1066.67 = 1.8 pixels per unit, so 480 units take
    // 864 pixels and leave 108 at each side.
    EXPECT_GT(bottom.x, 0);                     // bars at the sides
    EXPECT_NEAR(top.x, 1080 - bottom.x, 1.0f);  // centred, to the pixel
    const Vec2 touched = director().convertToDesign({540, 960});
    EXPECT_NEAR(touched.x, 240, 0.5f);
    EXPECT_NEAR(touched.y, 400, 1e-2f);

    auto second = ProbeScene::make("second", &log_);
    director().replaceScene(second);
    // The replacement waits for this frame, and only then does the shown area take the new frame's
    // shape and the bars go.
    stepFrames(1);
    EXPECT_NEAR(director().getShownArea().size.height, 1920 / 2.25f, 1e-3f);
    EXPECT_NEAR(director().getShownPixels().size.width, 1080, 1e-2f);
}

TEST_F(DirectorTest, RunWithSceneEntersAtOnceAndReplaceWaitsForTheNextFrame) {
    auto first = ProbeScene::make("first", &log_);
    director().runWithScene(first);
    EXPECT_EQ(director().getRunningScene(), first.get());
    // Both calls come from inside runWithScene, before any frame has run, hence frame 0.
    EXPECT_EQ(log_, (Log{"first enter @0", "first finish (input on) @0"}));

    log_.clear();
    auto second = ProbeScene::make("second", &log_);
    director().replaceScene(second);
    EXPECT_EQ(director().getRunningScene(), first.get());
    EXPECT_TRUE(log_.empty());
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    // The swap happens while the first frame runs, before the frame count goes up, so it is still
    // noted as 0. The old scene exits before the new one enters.
    EXPECT_EQ(log_, (Log{"first exit @0", "second enter @0", "second finish (input on) @0"}));
}

TEST_F(DirectorTest, FadeSwapsHalfWayAndFinishesOnTheFrameThatCrossesItsLength) {
    auto first = ProbeScene::make("first", &log_);
    director().runWithScene(first);
    log_.clear();
    auto second = ProbeScene::make("second", &log_);
    director().replaceSceneWithFade(second, 0.5f);

    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), second.get());  // the game adds to it at once
    EXPECT_FALSE(director().getEventDispatcher().isEnabled());
    // The scene reported as running and the one really entered differ in the first half of a fade:
    // the old scene goes on until the swap.
    EXPECT_TRUE(first->isRunning());

    // 14 frames are 14 / 60 = 0.233 s, just short of half of the 0.5 s fade.
    stepFrames(14);
    EXPECT_TRUE(log_.empty());
    stepFrames(1);  // 15 frames = 0.25 s: the swap
    // The fifteenth frame sees a count of 14. No finish is logged yet, as the second half of the
    // fade is still to come and input stays off.
    EXPECT_EQ(log_, (Log{"first exit @14", "second enter @14"}));
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(director().getEventDispatcher().isEnabled());

    // 29 frames make 0.483 s, so the fade is still on; the next frame brings it to 0.5 s and is
    // logged as 29.
    stepFrames(14);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(log_.size(), 2u);
    stepFrames(1);  // frame 30 crosses 0.5 s
    EXPECT_EQ(log_, (Log{"first exit @14", "second enter @14", "second finish (input on) @29"}));
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    EXPECT_EQ(director().getRunningScene(), second.get());

    stepFrames(60);
    EXPECT_EQ(log_.size(), 3u);  // exactly once
}

TEST_F(DirectorTest, FadeDrawsTheColourLayerOnlyWhileItRuns) {
    director().runWithScene(Scene::create());
    stepFrames(1);
    EXPECT_EQ(director().lastDrawCalls(), 0);
    director().replaceSceneWithFade(Scene::create(), 0.2f, Color3B{255, 255, 255});
    stepFrames(1);
    // Both scenes are empty, as the count of 0 before the fade shows for the first, so this one
    // call is the fade's colour layer.
    EXPECT_EQ(director().lastDrawCalls(), 1);
    // The fade lasts 12 frames. With the one above this makes 13, so a small rounding error in the
    // summed time cannot keep it running.
    stepFrames(12);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().lastDrawCalls(), 0);
}

TEST_F(DirectorTest, ReplaceDuringAFadeEndsItAndGivesInputBack) {
    director().runWithScene(ProbeScene::make("first", &log_));
    auto fading = ProbeScene::make("fading", &log_);
    director().replaceSceneWithFade(fading, 1.0f);
    // Three frames are far from the swap at 0.5 s, so the fade is cut off while the old scene is
    // still the entered one.
    stepFrames(3);
    auto last = ProbeScene::make("last", &log_);
    director().replaceScene(last);
    // The fade ends and input returns within the call itself; only the change of scene waits for
    // the next frame.
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    stepFrames(1);
    EXPECT_EQ(director().getRunningScene(), last.get());
    EXPECT_FALSE(fading->isRunning());  // it never entered
}

TEST_F(DirectorTest, StoppedAnimationSkipsFramesAndEndStopsTheLoop) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    director().stopAnimation();
    // A stopped director still returns true, so the caller's loop goes on, but timers and the
    // frame count stand still. Only end() makes mainLoop return false.
    EXPECT_TRUE(director().mainLoop(kFrame));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director().getTotalFrames(), 0u);
    director().startAnimation();
    EXPECT_TRUE(director().mainLoop(kFrame));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director().getTotalFrames(), 1u);
    director().end();
    EXPECT_FALSE(director().mainLoop(kFrame));
}

TEST_F(DirectorTest, HeadlessFramesStillFixTheVisitOrder) {
    auto scene = Scene::create();
    auto back = Node::create();
    auto front = Node::create();
    // The children are added front first, so the order checked below has to come from their z
    // values and not from the order of adding.
    scene->addChild(front, 1);
    scene->addChild(back, 0);
    director().runWithScene(scene);
    stepFrames(1);
    EXPECT_TRUE(director().getRenderer().isNull());
    EXPECT_GT(back->lastVisitOrder(), 0u);
    EXPECT_GT(front->lastVisitOrder(), back->lastVisitOrder());
}

TEST_F(DirectorTest, WithoutDrawListsFramesWalkTheSameOrderAndDrawNothing) {
    // A tree with children below and above their parents, and siblings added out of order.
    auto scene = Scene::create();
    auto parent = Node::create();
    auto under = Node::create();
    auto over = Node::create();
    auto top = Node::create();
    parent->addChild(over, 2);
    parent->addChild(under, -1);
    scene->addChild(top, 5);
    scene->addChild(parent, 1);
    const std::vector<Node*> nodes = {scene.get(), parent.get(), under.get(), over.get(), top.get()};
    // Positions are taken relative to the scene's own, so that two frames can be compared by the
    // order of their walk even if the absolute numbers differ.
    auto order = [&nodes] {
        std::vector<uint64_t> out;
        for (Node* n : nodes) out.push_back(n->lastVisitOrder() - nodes[0]->lastVisitOrder());
        return out;
    };
    // The layer gives the first renderer something to draw. Without it the draw count would be 0
    // both times and the comparison would show nothing.
    auto fade = LayerColor::create(Color4B{0, 0, 0, 255});
    parent->addChild(fade);
    director().runWithScene(scene);
    stepFrames(1);
    const auto drawn = order();
    EXPECT_GT(director().lastDrawCalls(), 0);

    director().setRenderer(std::make_unique<NullRenderer>(false));
    stepFrames(1);
    EXPECT_EQ(order(), drawn);
    EXPECT_EQ(director().lastDrawCalls(), 0);
    // The Director outlives this test, so the renderer put in above is taken out again.
    director().setRenderer(nullptr);
}

TEST_F(DirectorTest, ResetRestoresTheDefaults) {
    auto scene = ProbeScene::make("s", &log_);
    director().runWithScene(scene);
    scene->schedule([](float) {}, 1.0f, "t");
    // This and the calls below move each setting off its default, so that the checks after reset
    // cannot pass by chance.
    director().getEventDispatcher().setEnabled(false);
    director().setFrameSize({1080, 1920});
    director().setDesignResolutionSize({320, 480});
    director().setAnimationInterval(0.5);
    director().stopAnimation();
    director().end();
    director().reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    // The local pointer keeps the scene alive after reset has let go of it, so its state can still
    // be read.
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    EXPECT_EQ(director().getFrameSize(), Size(480, 800));
    EXPECT_EQ(director().getDesignResolutionSize(), Size(480, 800));
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().isEnding());
    EXPECT_EQ(director().getTotalFrames(), 0u);
    // reset makes the running scene exit properly instead of just dropping it.
    EXPECT_EQ(log_.back(), "s exit @0");
}

}  // namespace
}  // namespace engine
