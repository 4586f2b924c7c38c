#include <gtest/gtest.h>

#include "../../support/StandInFrames.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"

using namespace engine;

namespace {

// Atlas frames of w x h units, so the tests need no files.
using testsupport::addStandInFrame;

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        addStandInFrame("btn.png", 40, 20);
        addStandInFrame("btn_on.png", 40, 20);
        addStandInFrame("wide.png", 100, 30);
        scene_ = Scene::create();
        director().runWithScene(scene_);
        frame();
    }
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::getInstance(); }
    static EventDispatcher& events() { return director().getEventDispatcher(); }
    static void frame() { director().mainLoop(1 / 60.f); }

    // A centred button at `pos` counting its clicks.
    std::shared_ptr<Button> addButton(Vec2 pos, int* clicks, const std::string& pressed = "btn_on.png") {
        auto b = Button::create("btn.png", pressed, TextureSource::AtlasFrame);
        b->setPosition(pos);
        // The callback keeps a bare pointer to a local counter of the test, so no touch may reach
        // the button once that counter is gone.
        b->addClickEventListener([clicks](Button*) { ++*clicks; });
        scene_->addChild(b);
        frame();  // in the scene, drawn once: its place in the touch order is known
        return b;
    }
    // Press and release share one id and one point, and no frame runs between them.
    static void tap(Vec2 p, int id = 0) {
        events().touchBegan(id, p);
        events().touchEnded(id, p);
    }

    std::shared_ptr<Scene> scene_;
};

TEST_F(ButtonTest, CreateNeedsTheNormalPicture) {
    EXPECT_EQ(Button::create("missing.png", "btn_on.png", TextureSource::AtlasFrame), nullptr);
    // A missing pressed picture is tolerated, unlike a missing normal one: the button is still
    // made and takes its 40 x 20 size from the normal picture.
    auto b = Button::create("btn.png", "missing.png", TextureSource::AtlasFrame);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(b->isSwallowTouches());
}

TEST_F(ButtonTest, ClicksOnReleaseInsideAndShowsThePressedPictureWhileHeld) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);
    events().touchBegan(0, {100, 100});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_FALSE(b->getRenderer()->isVisible());  // the pressed picture shows instead
    EXPECT_EQ(clicks, 0);                         // not on press
    events().touchEnded(0, {101, 101});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_TRUE(b->getRenderer()->isVisible());
}

TEST_F(ButtonTest, HitTestUsesTheContentRectangleInNodeSpace) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);  // covers x 80..120, y 90..110
    struct Case {
        Vec2 p;
        bool inside;
    };
    // The edges count as inside. Half of 40 x 20 around (100, 100) gives 80 and 120 across and 90
    // and 110 up, so 120 hits while 121 misses.
    const Case cases[] = {{{100, 100}, true},  {{80, 90}, true},   {{120, 110}, true}, {{79, 100}, false},
                          {{121, 100}, false}, {{100, 89}, false}, {{100, 111}, false}};
    for (const auto& c : cases) {
        int before = clicks;
        tap(c.p);
        EXPECT_EQ(clicks - before, c.inside ? 1 : 0) << c.p.x << "," << c.p.y;
    }

    // Scaled by 2 around its centre: covers x 60..140.
    b->setScale(2);
    frame();
    int before = clicks;
    // 135 lies outside the unscaled 80..120, so a hit here shows that the scale is taken into
    // account.
    tap({135, 100});
    EXPECT_EQ(clicks, before + 1);
    tap({145, 100});
    EXPECT_EQ(clicks, before + 1);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClickAndMovingBackInDoes) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);
    events().touchBegan(0, {100, 100});
    events().touchMoved(0, {200, 100});
    EXPECT_FALSE(b->isHighlighted());
    events().touchEnded(0, {200, 100});
    EXPECT_EQ(clicks, 0);

    events().touchBegan(0, {100, 100});
    events().touchMoved(0, {200, 100});
    // The touch still belongs to the button while the finger is outside, so coming back needs no
    // new press: x 110 is within 80..120 and the highlight returns.
    events().touchMoved(0, {110, 100});
    EXPECT_TRUE(b->isHighlighted());
    events().touchEnded(0, {110, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, WithoutAPressedPictureTheNormalOneShrinksWhileHeld) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks, "");
    events().touchBegan(0, {100, 100});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getRenderer()->isVisible());
    // The normal picture itself is scaled here, so the release has to bring it back to exactly 1
    // or it would stay small.
    EXPECT_LT(b->getRenderer()->getScale(), 1.0f);
    events().touchEnded(0, {100, 100});
    EXPECT_FLOAT_EQ(b->getRenderer()->getScale(), 1.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, SwallowingStopsTheTouchForButtonsBehind) {
    int front = 0, back = 0;
    auto backButton = addButton({100, 100}, &back);
    auto frontButton = addButton({100, 100}, &front);  // added later: in front
    tap({100, 100});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);

    // With swallowing off, the touch goes on to the button behind after the front one has taken
    // it, so this one tap raises both counters.
    frontButton->setSwallowTouches(false);
    EXPECT_FALSE(frontButton->isSwallowTouches());
    tap({100, 100});
    EXPECT_EQ(front, 2);
    EXPECT_EQ(back, 1);
}

TEST_F(ButtonTest, DisabledInvisibleOrCancelledButtonsDoNotClick) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);
    b->setEnabled(false);
    tap({100, 100});
    b->setEnabled(true);
    b->setVisible(false);
    frame();
    tap({100, 100});
    b->setVisible(true);
    frame();
    // Zero covers both taps above, the one on the disabled button and the one on the invisible
    // button.
    EXPECT_EQ(clicks, 0);

    events().touchBegan(0, {100, 100});
    // The press is dropped from the button's side while the finger is still down, so the release
    // that follows for the same id must find nothing to click.
    b->cancelTouch();
    EXPECT_FALSE(b->isHighlighted());
    events().touchEnded(0, {100, 100});
    EXPECT_EQ(clicks, 0);

    events().touchBegan(0, {100, 100});
    events().touchCancelled(0, {100, 100});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(clicks, 0);

    // A plain tap still works, so neither kind of cancelling leaves the button holding an old
    // touch.
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AReleaseLostWhileInputWasOffDoesNotLeaveTheButtonDeaf) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);
    events().touchBegan(0, {100, 100});
    events().setEnabled(false);
    events().touchEnded(0, {100, 100});  // dropped
    events().setEnabled(true);
    EXPECT_EQ(clicks, 0);
    // The button never heard the release of touch 0, and this press reuses that id. It has to
    // start a new touch rather than be refused because the old one seems to be held.
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, ReenteringTheSceneKeepsOneListener) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks);
    // The local b keeps the button alive while no scene holds it. The click callback stays
    // attached too, as the tap after re-entry shows.
    b->removeFromParent(false);
    frame();
    tap({100, 100});
    EXPECT_EQ(clicks, 0);  // out of the scene: deaf
    scene_->addChild(b);
    frame();
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AClickMayRemoveTheButton) {
    int clicks = 0;
    auto b = Button::create("btn.png", "", TextureSource::AtlasFrame);
    b->setPosition(100, 100);
    // The callback works on self because b is already empty when the tap comes.
    b->addClickEventListener([&](Button* self) {
        ++clicks;
        self->removeFromParent();
    });
    scene_->addChild(b);
    b.reset();  // the scene holds the only reference
    frame();
    // Removing the button inside its own callback gives up the scene's reference while the touch
    // is still being handled, so the button has to stay alive until that handling is over. The
    // second tap then finds no button.
    tap({100, 100});
    frame();
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NewNormalPictureReplacesTheOldOne) {
    int clicks = 0;
    auto b = addButton({100, 100}, &clicks, "");
    // A failed load returns false and leaves the old picture and size in place.
    EXPECT_FALSE(b->loadTextureNormal("missing.png", TextureSource::AtlasFrame));
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    EXPECT_TRUE(b->loadTextureNormal("wide.png", TextureSource::AtlasFrame));
    EXPECT_EQ(b->getContentSize(), Size(100, 30));
    frame();
    // The new picture is 100 wide and covers x 50..150, the old one covered 80..120, so 145 tells
    // them apart.
    tap({145, 100});  // inside the wider picture only
    EXPECT_EQ(clicks, 1);
}

}  // namespace
