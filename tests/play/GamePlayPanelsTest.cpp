// The HUD: counter slots, the score-only goal, the moves label.
#include <gtest/gtest.h>

#include "HudSceneFixture.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

namespace {

using playtest::stepSeconds;

// Builds a scene from a list of {kind, count} targets and reads back the HUD's slots, labels and
// positions. Level values such as moves and target are statics that the tests set before build(),
// and the panel methods are then called on the finished scene to see how label and stored value
// move together.
class GamePlayPanelsTest : public playtest::HudSceneFixture {};

TEST_F(GamePlayPanelsTest, CountersTakeTheSlotsInKindOrder) {
    build({{2, 7}, {14, 3}});
    // Ends the test before panels is used if build() did not get the scene ready.
    ASSERT_TRUE(ready_);
    const auto& slots = scene_->panels->hudTargets;
    // Slots fill from the front without gaps. Kind 14 lands in slot 1 next to kind 2, so a slot's
    // index says nothing about its kind.
    ASSERT_NE(slots[0], nullptr);
    ASSERT_NE(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_EQ(slots[0]->targetKind, 2);
    EXPECT_EQ(slots[0]->remaining, 7);
    EXPECT_EQ(slots[1]->targetKind, 14);
    // Two counters: m = 3, step 50; a = |480 * 0.14 - 75| = 7.8.
    const float panelY = scene_->panels->panelY;
    EXPECT_NEAR(slots[0]->icon->getPositionX(), 357.8f, 1e-3);
    // One step of 50 to the right of the first icon: 357.8 + 50 = 407.8.
    EXPECT_NEAR(slots[1]->icon->getPositionX(), 407.8f, 1e-3);
    EXPECT_FLOAT_EQ(slots[0]->icon->getPositionY(), panelY + GamePlayPanels::kIconRaise);
    EXPECT_FLOAT_EQ(slots[1]->countLabel->getPositionX(), slots[1]->icon->getPositionX());
    EXPECT_FLOAT_EQ(slots[1]->countLabel->getPositionY(), panelY - GamePlayPanels::kCountDrop);
    EXPECT_EQ(slots[0]->icon->getParent(), hud());
    EXPECT_EQ(slots[0]->countLabel->getString(), "7");
    EXPECT_FLOAT_EQ(slots[0]->icon->getScale(), GamePlayPanels::kIconScale);
    EXPECT_FLOAT_EQ(slots[0]->countLabel->getScale(), GamePlayPanels::kCountScale);
    EXPECT_EQ(slots[0]->icon->getSpriteFrame()->name, "simple2.png");
}

TEST_F(GamePlayPanelsTest, UpperPanelTouchesTheTopOfTheScreen) {
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    auto* upper = dynamic_cast<engine::Sprite*>(hud()->getChildByName("upperpanel"));
    ASSERT_NE(upper, nullptr);
    const float h = upper->getContentSize().height;
    const float top = engine::Director::getInstance().getVisibleOrigin().y +
                      engine::Director::getInstance().getVisibleSize().height;
    EXPECT_FLOAT_EQ(upper->getPositionY() + h * 0.5f, top);
    // panelY lies a tenth of the panel's height below its centre. For a height of 100 the centre
    // is 50 below the top of the screen and panelY 60 below it.
    EXPECT_FLOAT_EQ(scene_->panels->panelY, top - h * 0.6f);
}

TEST_F(GamePlayPanelsTest, MoreThanThreeKindsShowTheFirstThree) {
    // Not a valid file; the HUD must still hold together.
    build({{1, 1}, {3, 2}, {5, 3}, {9, 4}});
    ASSERT_TRUE(ready_);
    const auto& slots = scene_->panels->hudTargets;
    ASSERT_NE(slots[2], nullptr);
    EXPECT_EQ(slots[0]->targetKind, 1);
    EXPECT_EQ(slots[1]->targetKind, 3);
    // The fourth kind, 9, gets no slot and is dropped without disturbing the others.
    EXPECT_EQ(slots[2]->targetKind, 5);
}

TEST_F(GamePlayPanelsTest, ScoreOnlyLevelShowsItsGoalAndNoCounters) {
    LevelReadFromJson::target = 4321;
    build();
    ASSERT_TRUE(ready_);
    for (const auto& slot : scene_->panels->hudTargets) EXPECT_EQ(slot, nullptr);
    bool goalShown = false;
    // The goal label has no name to look it up by here, so it is found by its text among the HUD
    // layer's direct children.
    for (const auto& child : hud()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && label->getString() == "4321")
            goalShown = true;
    EXPECT_TRUE(goalShown);
}

TEST_F(GamePlayPanelsTest, UsingAMoveCountsDownAndPops) {
    LevelReadFromJson::moves = 3;
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    EXPECT_EQ(movesShown(*scene_), "3");
    scene_->panels->updateMove();
    // updateMove() lowers the level's own static count, and the label follows it.
    EXPECT_EQ(LevelReadFromJson::moves, 2);
    EXPECT_EQ(movesShown(*scene_), "2");
    stepSeconds(0.2f);
    // The pop is a passing change of size, and 0.2 s later the label is back at its resting scale
    // of 0.8.
    EXPECT_FLOAT_EQ(scene_->panels->movesLabel->getScale(), 0.8f);
}

TEST_F(GamePlayPanelsTest, MovesLabelNeverShowsANegativeCount) {
    LevelReadFromJson::moves = 0;
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    scene_->panels->updateMove();
    // The limit at zero applies to the text alone. The stored count does go below it, so code that
    // tests for the end of the moves should not compare with 0 exactly.
    EXPECT_EQ(LevelReadFromJson::moves, -1);
    EXPECT_EQ(movesShown(*scene_), "0");
}

TEST_F(GamePlayPanelsTest, SettingUpTheLabelsTwiceReplacesThem) {
    build();
    ASSERT_TRUE(ready_);
    // build() has already made one set of labels. An equal count after the second call means the
    // old ones left the layer, and scoreLabel has to refer to the new one.
    const size_t before = hud()->getChildrenCount();
    scene_->panels->setMoveAndScore(55);
    EXPECT_EQ(hud()->getChildrenCount(), before);
    EXPECT_EQ(scene_->panels->scoreLabel->getString(), "55");
}

}  // namespace
