// Target reports, the score bar's stars and the opening target panel.
#include <gtest/gtest.h>

#include "HudSceneFixture.h"
#include "platform/engine/Label.h"
#include "platform/engine/ProgressBar.h"
#include "platform/engine/Sprite.h"

namespace {

using playtest::events;
using playtest::stepFrames;
using playtest::stepSeconds;

// The kinds and counts given to build end up in panels->hudTargets, packed by position and not
// indexed by kind: {{1, 3}, {5, 3}} puts kind 5 at index 1. Level statics that shape the layout or
// the panel text have to be set before build, since SetUp has already filled in its own defaults.
class GameSceneTargetsTest : public playtest::HudSceneFixture {
protected:
    // Icons flying to a counter: tagged 2000 on the HUD layer.
    int flyingIcons() const {
        int n = 0;
        for (const auto& child : hud()->getChildren())
            if (child->getNumberOfRunningActionsByTag(2000) > 0) ++n;
        return n;
    }
};

// With a count of 1 the two halves of a report can be told apart: remaining falls to 0 inside the
// call, while the label keeps "1" until the icon lands.
TEST_F(GameSceneTargetsTest, AReportCountsAtOnceAndTheLabelFollowsTheIcon) {
    build({{3, 1}});
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    SpecialTargetSprite* slot = scene_->panels->hudTargets[0].get();
    // The audio record is a running total in a singleton, so the test compares with this starting
    // value and not with a fixed number.
    const int effects = engine::Audio::getInstance().effectsPlayed();

    // The arguments are the kind, then the row and column of the cell the icon starts from.
    scene_->setTargetCandylabel(3, 2, 5);
    EXPECT_EQ(slot->remaining, 0);
    EXPECT_EQ(flyingIcons(), 1);
    EXPECT_EQ(slot->countLabel->getString(), "1");
    // A second report of a finished kind flies nothing.
    scene_->setTargetCandylabel(3, 2, 5);
    EXPECT_EQ(slot->remaining, 0);
    EXPECT_EQ(flyingIcons(), 1);

    // The flight ends between 1.1 s and 1.25 s. This first step stops just short of it, the next
    // 0.15 s goes past it, so label, icon and sound are seen on both sides of the landing.
    stepSeconds(1.1f);
    EXPECT_EQ(flyingIcons(), 1);
    EXPECT_EQ(slot->countLabel->getString(), "1");
    stepSeconds(0.15f);
    EXPECT_EQ(flyingIcons(), 0);
    EXPECT_EQ(framesOn(hud(), "simple3.png"), 1);  // only the counter's own icon is left
    EXPECT_EQ(slot->countLabel->getString(), "0");
    // Two reports give one sound, because the second one sent no icon that could land.
    EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), effects + 1);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/objectcollect.ogg");
}

TEST_F(GameSceneTargetsTest, KindsWithoutACounterAreIgnored) {
    build({{3, 4}});
    ASSERT_TRUE(ready_);
    scene_->setTargetCandylabel(4, 0, 0);
    scene_->setTargetCandylabel(14, 0, 0);
    EXPECT_EQ(scene_->panels->hudTargets[0]->remaining, 4);
    EXPECT_EQ(flyingIcons(), 0);

    // A score-only level has no counters at all.
    TearDown();
    // build writes just the kinds it is given, so the count of 4 for kind 3 has to be wiped by the
    // reset in SetUp, or its counter would come back. Calling SetUp after TearDown also leaves a
    // live fixture for the framework's own TearDown at the end.
    SetUp();
    build();
    scene_->setTargetCandylabel(3, 0, 0);
    EXPECT_EQ(flyingIcons(), 0);
}

// A count below zero is not a finished one: at 0 a report flies nothing, at -2 the icon flies and
// the number is left as it is.
TEST_F(GameSceneTargetsTest, ANegativeCountStaysAndStillFlies) {
    build({{2, -2}});
    ASSERT_TRUE(ready_);
    scene_->setTargetCandylabel(2, 0, 0);
    EXPECT_EQ(scene_->panels->hudTargets[0]->remaining, -2);
    EXPECT_EQ(flyingIcons(), 1);
}

TEST_F(GameSceneTargetsTest, TheIconEndsOnItsCounter) {
    build({{1, 3}, {5, 3}});
    ASSERT_TRUE(ready_);
    scene_->setTargetCandylabel(5, 1, 6);
    // Held here: the icon removes itself from the HUD when it lands.
    std::shared_ptr<engine::Node> icon;
    for (const auto& child : hud()->getChildren())
        if (child->getNumberOfRunningActionsByTag(2000) > 0) icon = child;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getLocalZOrder(), 300);
    // No frame has run since the report, so the icon still stands on its start cell, row 1 and
    // column 6.
    EXPECT_EQ(icon->getPosition(), Utility::get_X_and_Y(1, 6));
    // Just before the landing, so the icon may still be a little off its goal; the tolerance of 2
    // units allows for that.
    stepSeconds(1.19f);
    const engine::Vec2 goal = scene_->panels->hudTargets[1]->icon->getPosition();
    EXPECT_NEAR(icon->getPositionX(), goal.x, 2.0f);
    EXPECT_NEAR(icon->getPositionY(), goal.y, 2.0f);
}

// The percentage drops its fraction and stops at 100: 499 of 1000 gives 49, not 49.9, and 1001
// gives 100. Each call lights at most one star, so a jump from 52 to 100 percent lights the third
// star first and needs a second call for the middle one.
TEST_F(GameSceneTargetsTest, ScoreBarAndOneStarPerCall) {
    build();
    ASSERT_TRUE(ready_);
    LevelReadFromJson::target = 1000;
    struct Step {
        int score;
        float percent;
        std::array<bool, 3> stars;
    };
    const std::vector<Step> steps = {
        {499, 49, {false, false, false}},
        {520, 52, {true, false, false}},
        {1001, 100, {true, false, true}},  // the highest first
        {1001, 100, {true, true, true}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.score);
        scene_->score = s.score;
        scene_->updateScoreProgress();
        EXPECT_FLOAT_EQ(scene_->scorePercent, s.percent);
        EXPECT_FLOAT_EQ(scene_->scoreBar->getPercentage(), s.percent);
        EXPECT_EQ(scene_->starReached, s.stars);
    }
    // Level 5 has its entry at index 4. Lighting the second star after the third must not pull the
    // entry back to 2.
    EXPECT_EQ(ZirirAziza::no_of_stars[4], 3);
    EXPECT_EQ(scene_->starMarks[0]->getSpriteFrame()->name, "comstar.png");
}

// The goal is changed after build and still counts, so updateScoreProgress reads it at call time.
// A goal of 0 cannot serve as a divisor: score 0 has to read as 0 percent and score 27 as 100.
TEST_F(GameSceneTargetsTest, StarsOnlyRiseAndAZeroGoalFillsOnAnyScore) {
    build();
    ASSERT_TRUE(ready_);
    ZirirAziza::no_of_stars[4] = 3;
    LevelReadFromJson::target = 0;
    scene_->score = 0;
    scene_->updateScoreProgress();
    EXPECT_FLOAT_EQ(scene_->scorePercent, 0);
    scene_->score = 27;
    scene_->updateScoreProgress();
    EXPECT_FLOAT_EQ(scene_->scorePercent, 100);
    EXPECT_TRUE(scene_->starReached[2]);
    // The entry held 3 before the first call, when no star was lit, and neither call lowered it.
    EXPECT_EQ(ZirirAziza::no_of_stars[4], 3);
}

TEST_F(GameSceneTargetsTest, StarsOfALevelPast100RiseInItsOwnEntry) {
    // Replaces the level 5 that SetUp chose. Level 140 belongs to index 139; the entries on both
    // sides are checked too, so an index that is off by one shows up.
    GameScene::currentLevelNumber = 140;
    build();
    ASSERT_TRUE(ready_);
    scene_->score = 5000;
    scene_->updateScoreProgress();
    EXPECT_TRUE(scene_->starReached[2]);
    EXPECT_EQ(ZirirAziza::no_of_stars[139], 3);
    EXPECT_EQ(ZirirAziza::no_of_stars[138], 0);
    EXPECT_EQ(ZirirAziza::no_of_stars[140], 0);
}

TEST_F(GameSceneTargetsTest, OpeningPanelHoldsInputForAboutThreeSeconds) {
    build({{2, 7}, {14, 3}});
    ASSERT_TRUE(ready_);
    ASSERT_NE(scene_->targetLayer, nullptr);
    EXPECT_NE(hud()->getChildByName("backScreen"), nullptr);
    const auto& shown = scene_->panels->panelTargets;
    // Like the HUD counters, the panel's are packed: kind 14 is the second target given and stands
    // at index 1.
    ASSERT_NE(shown[1], nullptr);
    EXPECT_EQ(shown[1]->targetKind, 14);
    EXPECT_FLOAT_EQ(shown[0]->icon->getScale(), 1.2f);

    // build switched input on, so the panel needs these frames to switch it off again. It is still
    // off after 3 s more and back on after another 0.5 s.
    stepFrames(2);
    EXPECT_FALSE(events().isEnabled());
    stepSeconds(3.0f);
    EXPECT_FALSE(events().isEnabled());
    EXPECT_FALSE(GameScene::hintCheck);
    stepSeconds(0.5f);
    EXPECT_TRUE(events().isEnabled());
    EXPECT_TRUE(GameScene::hintCheck);
    EXPECT_FALSE(GameScene::moved);
    EXPECT_EQ(scene_->targetLayer, nullptr);
    EXPECT_EQ(hud()->getChildByName("backScreen"), nullptr);
    EXPECT_EQ(host_->getChildrenCount(), 4u);  // play, effects, feel and HUD layers
}

// On a window taller than 3:5 the visible origin lies below the design area; the counters
// still stand inside their panel, each icon above its count.
TEST_F(GameSceneTargetsTest, OpeningPanelCountersStayInsideThePanelOnATallWindow) {
    // The window shape must be set before build, which lays the panel out. This one is 267 units
    // taller than the 480 x 800 design, and part of that extra height falls below y = 0.
    engine::Director::getInstance().setFrameSize({480, 1067});
    ASSERT_LT(engine::Director::getInstance().getVisibleOrigin().y, -100.0f);
    build({{2, 10}, {9, 4}, {15, 12}});
    ASSERT_TRUE(ready_);
    ASSERT_NE(scene_->targetLayer, nullptr);
    engine::Node* panel = nullptr;
    // The panel's own picture is recognised as the sprite at z-order 0 in the target layer.
    for (const auto& child : scene_->targetLayer->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()); sprite && child->getLocalZOrder() == 0)
            panel = sprite;
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = panel->getBoundingBox();
    for (const auto& counter : scene_->panels->panelTargets) {
        ASSERT_NE(counter, nullptr);
        SCOPED_TRACE(counter->targetKind);
        for (const engine::Node* part : {static_cast<engine::Node*>(counter->icon.get()),
                                         static_cast<engine::Node*>(counter->countLabel.get())}) {
            const engine::Rect r = part->getBoundingBox();
            EXPECT_GE(r.minY(), box.minY());
            EXPECT_LE(r.maxY(), box.maxY());
            EXPECT_GE(r.minX(), box.minX());
            EXPECT_LE(r.maxX(), box.maxX());
        }
        // The count's digits (about two thirds of its line) stay clear of the icon's candy.
        const engine::Rect icon = counter->icon->getBoundingBox();
        const engine::Rect count = counter->countLabel->getBoundingBox();
        // Both sides are measured from the middle of a box. In a count box 30 high the digits
        // reach 10 above its middle; in an icon box 55 high the candy reaches 20 below its middle.
        // The first edge must lie under the second.
        EXPECT_LT(count.midY() + count.size.height / 3, icon.midY() - icon.size.height * 20 / 55);
    }
}

TEST_F(GameSceneTargetsTest, OpeningPanelOfAScoreOnlyLevelShowsTheGoal) {
    // Differs from the 1000 set by SetUp, so a label reading "2500" can only have taken its text
    // from this goal.
    LevelReadFromJson::target = 2500;
    build();
    ASSERT_TRUE(ready_);
    bool goalShown = false;
    for (const auto& child : scene_->targetLayer->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && label->getString() == "2500")
            goalShown = true;
    EXPECT_TRUE(goalShown);
}

// The score bar stands in the visible area just under the HUD's upper panel, on a design-size
// window and on a tall one, whose visible bottom lies below the design area.
TEST_F(GameSceneTargetsTest, ScoreBarStandsUnderTheUpperPanelOnEveryWindowShape) {
    for (const engine::Size frame : {engine::Size{480, 800}, engine::Size{480, 1067}}) {
        SCOPED_TRACE(frame.height);
        engine::Director::getInstance().setFrameSize(frame);
        build();
        ASSERT_TRUE(ready_);
        ASSERT_NE(scene_->scoreBar, nullptr);
        const engine::Node* upper = hud()->getChildByName("upperpanel");
        ASSERT_NE(upper, nullptr);
        const engine::Rect bar = scene_->scoreBar->getBoundingBox();
        const engine::Rect panel = upper->getBoundingBox();
        // The two limits pin the bar from both sides. With a bar 20 high, its top may reach at
        // most 2 units over the panel's lower edge, and its bottom must stay less than 40 below
        // that edge.
        EXPECT_LE(bar.maxY(), panel.minY() + 2) << "tucked under the panel's rim at most";
        EXPECT_GT(bar.minY(), panel.minY() - 2 * bar.size.height) << "right under the panel";
        // The old scene goes before the next window shape is set, so the second pass measures a
        // bar built for its own window.
        scene_.reset();
    }
}

}  // namespace
