// The card of a new obstacle or goal, on the real host screen and level files: shown on the
// level's first play, put away by a touch that does nothing else, remembered on disk.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "../support/TempDir.h"
#include "PlayFixture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "play/MechanicCard.h"

namespace {

using playtest::events;
using playtest::stepFrames;
using playtest::stepSeconds;

// The seen marks live in the user settings, a singleton, so each test opens them on a temporary
// directory of its own and starts with no card seen.
class MechanicCardTest : public playtest::LevelFlowFixture {
protected:
    void SetUp() override {
        LevelFlowFixture::SetUp();
        settings().clear();
        settings().open(data_.string());
    }
    // Runs while data_ still exists, since members are destroyed after TearDown; the settings let
    // go of the directory before it is removed.
    void TearDown() override {
        settings().clear();
        LevelFlowFixture::TearDown();
    }
    static engine::UserSettings& settings() { return engine::UserSettings::getInstance(); }

    // Null also when there is no host scene or effects layer, so tests assert openLevel first to
    // be sure that null means no card.
    static engine::Node* card() {
        GameScene* scene = hostScene();
        return scene && scene->effectsLayer ? scene->effectsLayer->getChildByName(MechanicCard::kNodeName)
                                            : nullptr;
    }
    // Reads the picture from the name of the card's first named sprite. "" means no card is up,
    // "?" a card without such a sprite.
    static std::string cardFrame() {
        engine::Node* shown = card();
        if (!shown) return "";
        for (const auto& child : shown->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                sprite && !child->getName().empty())
                return child->getName();
        return "?";
    }
    // Presses on the cell of row 3, column 3, so a touch that got past the card would select the
    // piece there.
    void tapAtCentre() {
        const engine::Vec2 centre = Utility::get_X_and_Y(3, 3);
        events().touchBegan(0, centre);
        events().touchEnded(0, centre);
    }

    testsupport::TempDir data_{"bonbon-card-"};
};

TEST_F(MechanicCardTest, FirstLevelsOfEachObstacleAndGoalHaveACard) {
    const std::pair<int, const char*> cards[] = {
        {6, "card_ice.png"},    {7, "card_floor.png"},  {8, "card_chain.png"},  {9, "card_stone.png"},
        {10, "card_items.png"}, {11, "card_bomb.png"},  {13, "card_score.png"}, {15, "card_combo.png"},
        {23, "card_lock.png"},  {25, "card_marker.png"}};
    int withCard = 0;
    // Each level with a card adds 1. The total over 192 levels has to equal the 10 rows of the
    // table, so a card on a level outside the table fails here.
    for (int level = 1; level <= 192; ++level) withCard += !MechanicCard::frameFor(level).empty();
    EXPECT_EQ(withCard, static_cast<int>(std::size(cards)));
    for (const auto& [level, frame] : cards) {
        SCOPED_TRACE(level);
        EXPECT_EQ(MechanicCard::frameFor(level), frame);
        ASSERT_NE(openLevel(level), nullptr);
        EXPECT_EQ(cardFrame(), frame);
    }
    for (int level : {5, 12, 14, 16}) {
        ASSERT_NE(openLevel(level), nullptr) << level;
        EXPECT_EQ(card(), nullptr) << level;
    }
}

TEST_F(MechanicCardTest, ATouchPutsTheCardAwayForGoodAndMovesNothing) {
    ASSERT_NE(openLevel(6), nullptr);
    ASSERT_NE(card(), nullptr);
    const int moves = LevelReadFromJson::moves;
    const int type = boardtest::at(3, 3)->candyType;

    tapAtCentre();
    // Gives the card time to leave the effects layer after the touch.
    stepSeconds(0.5f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(GameScene::touchedRow, nullptr) << "the touch reached the board";
    EXPECT_EQ(LevelReadFromJson::moves, moves);
    EXPECT_EQ(boardtest::at(3, 3)->candyType, type);
    EXPECT_TRUE(MechanicCard::isSeen(6));
    EXPECT_FALSE(MechanicCard::isSeen(7));

    // Stored: a fresh start from the same data dir remembers it.
    settings().clear();
    // clear drops the values held in memory but not what is stored, so the mark found next was
    // read back from the directory.
    settings().open(data_.string());
    EXPECT_TRUE(MechanicCard::isSeen(6));
    ASSERT_NE(openLevel(6), nullptr);
    EXPECT_EQ(card(), nullptr);
    ASSERT_NE(openLevel(7), nullptr);
    EXPECT_EQ(cardFrame(), "card_floor.png");
}

// Showing a card does not mark it as seen; the mark comes with the touch that puts it away.
// Opening the level again without a touch therefore brings the card back.
TEST_F(MechanicCardTest, LeavingWithTheCardUpShowsItNextTime) {
    ASSERT_NE(openLevel(8), nullptr);
    ASSERT_NE(card(), nullptr);
    ASSERT_NE(openLevel(8), nullptr);
    EXPECT_EQ(cardFrame(), "card_chain.png");
    EXPECT_FALSE(MechanicCard::isSeen(8));
}

TEST_F(MechanicCardTest, TheCardWaitsUnderTheOpeningPanel) {
    // Starts the level directly through the Controller, with the opening panel still up, as the
    // assertion on targetLayer makes sure.
    Controller::levelNo = 9;
    engine::Director::getInstance().runWithScene(Controller::createScene());
    stepFrames(2);
    ASSERT_NE(card(), nullptr);
    ASSERT_NE(hostScene()->targetLayer, nullptr);
    // A lower z-order is drawn first, so the panel covers the card.
    EXPECT_LT(hostScene()->effectsLayer->getLocalZOrder(), hostScene()->targetLayer->getLocalZOrder());
    // Touches are off while the panel shows, so it cannot be put away unseen.
    tapAtCentre();
    stepFrames(2);
    EXPECT_NE(card(), nullptr);
}

}  // namespace
