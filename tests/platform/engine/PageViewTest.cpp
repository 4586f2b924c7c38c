/*
 * Tests a page view that is dragged sideways, its page turns and its row of indicator dots. The
 * fixture builds three window-sized pages with a button each, and records clicks and finished
 * turns in two lists. Touches go to the Director's dispatcher, with frames stepped in between,
 * because both the distance and the speed of a drag decide whether the page turns. Many cases look
 * at the view and the buttons together, since one touch may be a tap for the button or a drag for
 * the view, but not both.
 */
#include <gtest/gtest.h>

#include "../../support/StandInFrames.h"
#include "../../support/VirtualClock.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/PageView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"

using namespace engine;

namespace {

constexpr float kW = 480, kH = 800;

using testsupport::addStandInFrame;
using testsupport::stepFrames;

// A full-window page view of three pages, each with a 100 x 100 button at its centre.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        // The frame has to be registered before the buttons are created from it by name.
        addStandInFrame("world.png", 100, 100);
        scene_ = Scene::create();
        view_ = PageView::create(Size(kW, kH));
        for (int i = 0; i < 3; ++i) {
            auto page = view_->createPage();
            auto b = Button::create("world.png", "world.png", TextureSource::AtlasFrame);
            b->setPosition(kW / 2, kH / 2);
            // Each callback notes its own page index, so clicks_ shows which page's button was hit
            // and not just that one was.
            b->addClickEventListener([this, i](Button*) { clicks_.push_back(i); });
            page->addChild(b);
            // Bare pointers are enough: the pages own the buttons, and view_ keeps the pages
            // alive.
            buttons_.push_back(b.get());
            view_->addPage(page);
        }
        view_->setIndicatorEnabled(true);
        view_->addPageTurnListener([this](int p) { turns_.push_back(p); });
        scene_->addChild(view_);
        director().runWithScene(scene_);
        stepFrames(1);
    }
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::getInstance(); }
    static EventDispatcher& events() { return director().getEventDispatcher(); }
    // Where page i's left edge is on the screen.
    float pageX(int i) const { return view_->getPage(i)->convertToWorldSpace(Vec2(0, 0)).x; }

    // A drag from `from` by dx, in `steps` moves one frame apart, then the release and
    // enough frames for the turn to end.
    void drag(Vec2 from, float dx, int steps) {
        // Each move is worked out from the start point, so rounding does not add up. One frame
        // passes per step, so dx and steps together set the speed. The 30 frames at the end are
        // half a second, longer than the 0.3 s a turn takes.
        events().touchBegan(0, from);
        for (int s = 1; s <= steps; ++s) {
            stepFrames(1);
            events().touchMoved(0, from + Vec2(dx * static_cast<float>(s) / static_cast<float>(steps), 0));
        }
        events().touchEnded(0, from + Vec2(dx, 0));
        stepFrames(30);
    }

    std::shared_ptr<Scene> scene_;
    std::shared_ptr<PageView> view_;
    std::vector<Button*> buttons_;
    std::vector<int> clicks_, turns_;
};

TEST_F(PageViewTest, PagesLieSideBySide) {
    ASSERT_EQ(view_->getPageCount(), 3u);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    EXPECT_FLOAT_EQ(pageX(1), kW);
    EXPECT_FLOAT_EQ(pageX(2), 2 * kW);
    EXPECT_EQ(view_->getPage(1)->getContentSize(), Size(kW, kH));
}

TEST_F(PageViewTest, TheDragFollowsTheFingerAndALongDragTurns) {
    events().touchBegan(0, {400, 300});
    stepFrames(1);
    events().touchMoved(0, {300, 300});
    EXPECT_TRUE(view_->isDragging());
    // The pages move by the finger's full travel: 400 to 300 is -100, with nothing held back for
    // the distance that started the drag.
    EXPECT_FLOAT_EQ(pageX(0), -100);
    stepFrames(1);
    events().touchMoved(0, {250, 300});
    EXPECT_FLOAT_EQ(pageX(0), -150);
    // Slow enough not to be a flick: 150 units over a second.
    stepFrames(60);
    events().touchEnded(0, {250, 300});
    // The index changes on release; the frames after it only bring the page into place.
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    stepFrames(30);
    EXPECT_FLOAT_EQ(pageX(1), 0);
    EXPECT_EQ(turns_, std::vector<int>{1});
}

TEST_F(PageViewTest, ReleaseDecidesBetweenTurningAndSpringingBack) {
    struct Case {
        const char* name;
        float dx;
        int steps;  // frames the drag takes
        int startPage;
        int endPage;
    };
    // A fifth of 480 is 96 units; a flick is faster than 600 units a second.
    const Case cases[] = {
        {"short slow drag springs back", -80, 30, 0, 0}, {"long slow drag turns forward", -110, 30, 0, 1},
        {"long slow drag turns back", 110, 30, 1, 0},    {"quick flick turns", -40, 2, 0, 1},
        {"quick flick back turns", 40, 2, 2, 1},         {"no page before the first", 300, 30, 0, 0},
        {"no page after the last", -300, 30, 2, 2},      {"a very long drag turns one page", -900, 30, 0, 1},
    };
    // At 60 frames a second, -80 in 30 frames is 160 units a second, too short and too slow to
    // turn. A drag of -110 is just as slow but passes the 96 units. One of -40 in 2 frames is
    // short but runs at 1200 units a second, so it counts as a flick.
    for (const auto& c : cases) {
        // Each case starts from a jump to its own page, so the result of the one before does not
        // matter.
        view_->setCurrentPageIndex(c.startPage);
        drag({240, 600}, c.dx, c.steps);
        EXPECT_EQ(view_->getCurrentPageIndex(), c.endPage) << c.name;
        EXPECT_FLOAT_EQ(pageX(c.endPage), 0) << c.name;
        EXPECT_FALSE(view_->isDragging()) << c.name;
    }
    // The drags start at y 600, well above the buttons, which reach from 350 to 450.
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(PageViewTest, ATapOnAPageButtonClicksAndLeavesThePage) {
    events().touchBegan(0, {240, 400});
    stepFrames(1);
    events().touchMoved(0, {250, 404});  // a little wobble is still a tap
    EXPECT_FALSE(view_->isDragging());
    events().touchEnded(0, {250, 404});
    stepFrames(30);
    EXPECT_EQ(clicks_, std::vector<int>{0});
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
}

TEST_F(PageViewTest, ADragThatStartsOnAButtonTurnsThePageWithoutAClick) {
    events().touchBegan(0, {240, 400});
    EXPECT_TRUE(buttons_[0]->isHighlighted());
    stepFrames(1);
    // Twenty units are enough to make this a drag, while the 10 of the tap test are not. From here
    // the view owns the touch and the button loses its highlight.
    events().touchMoved(0, {220, 400});
    EXPECT_TRUE(view_->isDragging());
    EXPECT_FALSE(buttons_[0]->isHighlighted());
    for (int x = 200; x >= 100; x -= 20) {
        stepFrames(2);
        events().touchMoved(0, {static_cast<float>(x), 400});
    }
    stepFrames(30);
    // Dragging back over the button and letting go there must not click either.
    events().touchMoved(0, {240, 400});
    events().touchEnded(0, {240, 400});
    stepFrames(30);
    EXPECT_TRUE(clicks_.empty());
    // The finger ended where it began, so there is no distance to turn on even though the page had
    // been dragged far.
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);

    drag({240, 400}, -200, 20);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);

    // The button of the page now shown works.
    events().touchBegan(0, {240, 400});
    events().touchEnded(0, {240, 400});
    EXPECT_EQ(clicks_, std::vector<int>{1});
}

TEST_F(PageViewTest, InputSwitchedOffMidDragSpringsBackAndLeavesTheViewUsable) {
    events().touchBegan(0, {400, 600});
    stepFrames(1);
    events().touchMoved(0, {300, 600});
    events().setEnabled(false);
    // The drag had already covered 100 units, more than the 96 that turn a page, and this release
    // would make it 300. Losing the input must still cancel the drag instead of finishing it.
    events().touchEnded(0, {100, 600});  // dropped
    stepFrames(30);
    events().setEnabled(true);
    EXPECT_FALSE(view_->isDragging());
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    drag({240, 600}, -200, 20);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, IndicatorShowsTheCurrentPageInTheSelectedColour) {
    Node* indicator = view_->getIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    ASSERT_EQ(indicator->getChildrenCount(), 3u);
    view_->setIndicatorSelectedColor(Color3B{0, 255, 0});
    // Dots carry their page index as their tag.
    auto dotColor = [&](int i) { return indicator->getChildByTag(i)->getColor(); };
    EXPECT_EQ(dotColor(0), (Color3B{0, 255, 0}));
    EXPECT_EQ(dotColor(1), Color3B::white());

    drag({240, 600}, -200, 20);
    EXPECT_EQ(dotColor(0), Color3B::white());
    EXPECT_EQ(dotColor(1), (Color3B{0, 255, 0}));

    // Dots lie under the pages, centred, left to right.
    Node* d0 = indicator->getChildByTag(0);
    Node* d2 = indicator->getChildByTag(2);
    EXPECT_LT(d0->getPositionX(), d2->getPositionX());
    EXPECT_LT(d0->getPositionY(), kH / 2);
    // The middle of the first and last dots together must be the middle of the view, x 240.
    EXPECT_NEAR((d0->getBoundingBox().midX() + d2->getBoundingBox().midX()) / 2, kW / 2, 0.01f);

    view_->setIndicatorEnabled(false);
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(PageViewTest, JumpsAndAnimatedTurns) {
    view_->setCurrentPageIndex(2);
    // No frame is stepped before this check: a jump places the pages at once.
    EXPECT_FLOAT_EQ(pageX(2), 0);
    view_->setCurrentPageIndex(7);  // clamped
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    view_->setCurrentPageIndex(-1);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    EXPECT_TRUE(turns_.empty());  // jumps are not turns

    view_->scrollToPage(1);
    // An animated turn already reports its target page while the pages are still moving.
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    stepFrames(9);  // about half of the 0.3 s
    EXPECT_LT(pageX(1), kW);
    EXPECT_GT(pageX(1), 0);
    // With the 9 above this makes 21 frames, 0.35 s, so the turn is over.
    stepFrames(12);
    EXPECT_FLOAT_EQ(pageX(1), 0);
    EXPECT_EQ(turns_, std::vector<int>{1});
}

TEST_F(PageViewTest, TouchOffMeansNoTurnsButButtonsStillWork) {
    view_->setTouchEnabled(false);
    // The same drag turns the page when touch is on. Switching it off stops the view alone, not
    // the buttons inside it.
    drag({240, 600}, -200, 20);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    events().touchBegan(0, {240, 400});
    events().touchEnded(0, {240, 400});
    EXPECT_EQ(clicks_, std::vector<int>{0});
}

TEST_F(PageViewTest, AViewOutOfTheSceneIgnoresTouches) {
    // Removed without cleanup and still held by view_, so the view itself lives on. The listener
    // count of 0 at the end takes in the page buttons as well.
    scene_->removeChild(view_.get(), false);
    stepFrames(1);
    events().touchBegan(0, {400, 300});
    events().touchMoved(0, {100, 300});
    events().touchEnded(0, {100, 300});
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_EQ(events().listenerCount(), 0u);
}

}  // namespace
