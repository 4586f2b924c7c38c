// The end of a level: completion, the move bonus and sweep, the video offer, bombs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "HudSceneFixture.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "screens/IslandPageView.h"
#include "screens/MainPage.h"

namespace {

using boardtest::at;
using playtest::events;
using playtest::stepFrames;
using playtest::stepSeconds;

// A full board without runs.
const std::vector<std::string> kQuietBoard = {
    "12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412",
};

// Shared steps for the level-end tests. Most of them build a level, skip its opening panel, draw a
// board, set the score or the moves and then call check_level_completed_or_not(), which decides
// between win, loss, video offer and hint. Levels without extra targets are won on the score
// alone, at 1000 in these tests.
class GameSceneLevelEndTest : public playtest::HudSceneFixture {
protected:
    // A level with no moves left on a quiet board, past its opening panel; false when the
    // baked art is missing.
    bool outOfMovesOnAQuietBoard(const std::vector<std::pair<int, int>>& targets = {}) {
        // Set before build(), so the level is built with this count. With no moves left the
        // level-end check must end the level or offer more moves; with moves left it would look
        // for a hint instead.
        LevelReadFromJson::moves = 0;
        build(targets);
        if (!ready_) return false;
        skipOpeningPanel();
        draw(kQuietBoard);
        return true;
    }

    // Counts pieces with a specialType above 0 over the 8 by 8 board. The bonus adds to this
    // number and the sweep brings it back to 0. Cells without a record are passed over.
    int specials() const {
        int n = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (at(r, c) && at(r, c)->specialType > 0) ++n;
        return n;
    }
    // A bomb candy at (row, column) showing `count`.
    void makeBomb(int row, int column, int count) {
        // Slots run row by row, so (3, 3) is slot 27. bombAndSpecial() turns the marked cell into
        // a bomb and sets its tile type back to 1, so a second makeBomb() leaves the first bomb
        // alone.
        GameScene::tile_Array[static_cast<size_t>(row * 8 + column)]->tileType = 10;
        scene_->bombAndSpecial();
        // bombAndSpecial() picks a count from 10 to 20 itself; overwriting the label gives the
        // test a known one.
        at(row, column)->bombLabel->setString(std::to_string(count));
    }
    // Clicks a button of the video offer.
    void click(const std::string& picture) {
        stepFrames(1);  // touch order follows the last frame drawn
        engine::Button* button = findButton(hud(), picture);
        // A fatal assertion in a helper leaves only the helper: the test goes on after a missing
        // button, but the failure is recorded.
        ASSERT_NE(button, nullptr) << picture;
        const engine::Size s = button->getContentSize();
        // The middle of the button, converted from its own space to world space, which is what the
        // touch events are given here.
        const engine::Vec2 p = button->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        events().touchBegan(0, p);
        events().touchEnded(0, p);
    }
    // Depth-first search below the node, the node itself excluded. The picture name only has to
    // contain the text, and a button that does not match is still searched for buttons inside it.
    // Gives null when nothing matches.
    static engine::Button* findButton(engine::Node* node, const std::string& picture) {
        for (const auto& child : node->getChildren()) {
            if (auto* b = dynamic_cast<engine::Button*>(child.get())) {
                if (b->getRenderer() && b->getRenderer()->getSpriteFrame() &&
                    b->getRenderer()->getSpriteFrame()->name.find(picture) != std::string::npos)
                    return b;
            }
            if (auto* found = findButton(child.get(), picture)) return found;
        }
        return nullptr;
    }
    // Looks for the video button only; the desktop offer has a "takemoves" button instead and does
    // not count here.
    bool offerShown() const { return findButton(hud(), "watchvideo") != nullptr; }
};

// Each failing case leaves exactly one condition open: first the score is one point short with
// both counters at 0, then the score is enough but one counter still stands at 1.
TEST_F(GameSceneLevelEndTest, CompleteNeedsTheGoalAndEveryCounter) {
    build({{1, 2}, {14, 1}});
    ASSERT_TRUE(ready_);
    auto& slots = scene_->panels->hudTargets;
    scene_->score = 999;  // the goal is 1000
    slots[0]->remaining = slots[1]->remaining = 0;
    EXPECT_FALSE(scene_->levelComplete());
    scene_->score = 1000;
    slots[1]->remaining = 1;
    EXPECT_FALSE(scene_->levelComplete());
    slots[1]->remaining = 0;
    EXPECT_TRUE(scene_->levelComplete());
}

// Small level files: a goal of 1000 with two red pieces to collect, and a score-only goal
// of 2500. Once the targets are met, the goal itself decides the win.
class LevelFileEndTest : public GameSceneLevelEndTest {
protected:
    // Must come before build(), which takes its goal and targets from what was read. A test that
    // wants another move count sets it after this call, or the file's count would stand.
    bool readLevel(const std::string& name) {
        return LevelReadFromJson::read_Json(std::string(BONBON_TEST_FIXTURES) + "/levels/" + name).ok();
    }
    // Compares the whole text of direct children only, so a label nested deeper is not found and
    // "2500" does not match a search for "250".
    static bool shows(engine::Node* layer, const std::string& text) {
        for (const auto& child : layer->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && label->getString() == text)
                return true;
        return false;
    }
};

// With 0 moves each case ends at once, so the check has to choose. At 999 the three stars are lit
// and the target is met, yet the level is lost; one point more wins it.
TEST_F(LevelFileEndTest, TargetsMetWinOnlyAtTheGoal) {
    struct Case {
        int score;
        bool won;
        int stars;  // the stars the score bar has lit
    };
    // Past the first star (500) a level is not won yet; at its goal every star is lit.
    for (const Case c : {Case{999, false, 3}, Case{1000, true, 3}, Case{600, false, 1}}) {
        SCOPED_TRACE(c.score);
        ASSERT_TRUE(readLevel("goal-and-targets.json"));
        LevelReadFromJson::moves = 0;
        build();
        ASSERT_TRUE(ready_);
        skipOpeningPanel();
        draw(kQuietBoard);
        // The host answers that there is no video, so a lost level goes straight to the fail panel
        // and not to the offer.
        useHost(false);
        ASSERT_NE(scene_->panels->hudTargets[0], nullptr);
        scene_->panels->hudTargets[0]->remaining = 0;
        scene_->score = c.score;
        for (int i = 0; i < 3; ++i) scene_->updateScoreProgress();  // one mark a call
        EXPECT_EQ(scene_->levelComplete(), c.won);
        scene_->check_level_completed_or_not();
        EXPECT_EQ(scene_->winDecided, c.won);
        EXPECT_EQ(failPanelShown(), !c.won);
        EXPECT_EQ(ZirirAziza::no_of_stars[4], c.stars);
        // Gives the next case a fresh scene. The last SetUp() is paired with the TearDown() that
        // the test framework runs after the test body.
        TearDown();
        SetUp();
    }
}

// The first star is at 1250, half the goal. Neither the HUD's label nor the win may use that
// number in place of 2500.
TEST_F(LevelFileEndTest, ScoreOnlyLevelShowsAndWinsAtItsGoal) {
    ASSERT_TRUE(readLevel("score-only.json"));
    build();
    ASSERT_TRUE(ready_);
    EXPECT_TRUE(shows(hud(), "2500"));
    EXPECT_TRUE(shows(scene_->targetLayer, "2500"));
    EXPECT_FALSE(shows(hud(), "1250"));
    scene_->score = 1250;  // the first star
    EXPECT_FALSE(scene_->levelComplete());
    scene_->score = 2499;
    EXPECT_FALSE(scene_->levelComplete());
    scene_->score = 2500;
    EXPECT_TRUE(scene_->levelComplete());
}

// Follows the win on the clock: banner at once, bonus after 1.0 s, conversions every 0.2 s from
// there, sweep 1.0 s after the bonus began. The steps stop about 0.05 s before or after each
// event, so a changed delay in the scene needs new steps here.
TEST_F(GameSceneLevelEndTest, WinWithThreeMovesLeft) {
    LevelReadFromJson::moves = 3;
    build();
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    draw(kQuietBoard);
    useHost(true);
    scene_->score = 1000;

    scene_->check_level_completed_or_not();
    EXPECT_FALSE(scene_->levelRunning);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "movebonus.png"), 1);
    stepSeconds(0.95f);
    EXPECT_FALSE(scene_->moveBonusRunning);
    stepSeconds(0.1f);  // 1.05 s: the bonus has started
    EXPECT_TRUE(scene_->moveBonusRunning);
    EXPECT_FALSE(events().isEnabled());
    EXPECT_EQ(framesOn(scene_->effectsLayer, "movebonus.png"), 0);

    // Conversions 0.2 s apart; the counter shows 2, 1, 0 and 0 again.
    const std::vector<std::string> shown = {"2", "1", "0", "0"};
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // Read just before the next conversion is due: the counter must still show the previous
        // value, which shows that the conversions come one at a time.
        EXPECT_EQ(movesShown(*scene_), i == 0 ? "3" : shown[i - 1]);
        stepSeconds(0.2f);
        EXPECT_EQ(movesShown(*scene_), shown[i]);
    }
    EXPECT_EQ(LevelReadFromJson::moves, 0);
    // Three moves give four steps, the last with the counter already at 0. The number of special
    // pieces is counted, not fixed, and the score is checked against it: 3 pieces would give 1000
    // + 450 = 1450.
    const int converted = specials();
    EXPECT_GE(converted, 1);
    EXPECT_LE(converted, 4);
    EXPECT_EQ(scene_->score, 1000 + 150 * converted);

    // The sweep starts 1.0 s after the bonus: the first special goes off.
    stepSeconds(0.1f);  // 0.95 s
    EXPECT_EQ(specials(), converted);
    stepSeconds(0.1f);
    EXPECT_LT(specials(), converted);

    // The length of the sweep depends on which pieces were converted, so the test polls, for at
    // most 20 s; a sweep that never ends then fails the checks below and does not hang the run.
    for (int i = 0; i < 40 && resultPanels() == 0; ++i) stepSeconds(0.5f);
    EXPECT_EQ(specials(), 0);
    EXPECT_TRUE(GameScene::my_Touch);
    EXPECT_TRUE(winPanelShown());
    EXPECT_EQ(resultPanels(), 1);
    EXPECT_EQ(recording_->calls("loadIntestial"), 1);
    // A second panel from a late callback would show up within this wait.
    stepSeconds(10);
    EXPECT_EQ(resultPanels(), 1);
}

TEST_F(GameSceneLevelEndTest, AWinCancelsAPendingHint) {
    // A hint searched before the last target arrived must not start wiggling during the
    // bonus: wiggling pieces would keep the board busy for good.
    build();
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    draw({"1121"});
    GameScene::hintCheck = true;
    scene_->check_level_completed_or_not();
    ASSERT_NE(scene_->currentHint, nullptr);
    // Halfway through the 4 s a hint waits before it wiggles.
    stepSeconds(2);
    scene_->score = 1000;
    scene_->check_level_completed_or_not();
    // Now 5 s after the search, past the moment when the wiggle would have begun had the win left
    // it pending.
    stepSeconds(3);
    EXPECT_EQ(at(0, 2)->sprite->getNumberOfRunningActionsByTag(100), 0);
    EXPECT_EQ(at(0, 3)->sprite->getNumberOfRunningActionsByTag(200), 0);
}

TEST_F(GameSceneLevelEndTest, NiceBannerComesASecondBeforeTheWinPanel) {
    ASSERT_TRUE(outOfMovesOnAQuietBoard());
    scene_->score = 1000;
    // The quiet board holds no special pieces, so there is nothing to sweep and the call leads
    // straight to the banner. It appears with the next frame, not within the call itself.
    scene_->specialCandiesRemove();
    EXPECT_EQ(framesOn(hud(), "nice.png"), 0);
    stepFrames(1);
    EXPECT_EQ(framesOn(hud(), "nice.png"), 1);
    stepSeconds(0.9f);
    EXPECT_EQ(resultPanels(), 0);
    stepSeconds(0.15f);
    EXPECT_TRUE(winPanelShown());
}

// Without moves left there is no banner and no 1.0 s wait: the bonus runs at once, makes a single
// conversion after 0.2 s, worth 150 (1200 to 1350), and the sweep follows before 0.27 s.
TEST_F(GameSceneLevelEndTest, WinOnTheLastMove) {
    ASSERT_TRUE(outOfMovesOnAQuietBoard());
    scene_->score = 1200;
    scene_->check_level_completed_or_not();
    EXPECT_EQ(framesOn(scene_->effectsLayer, "movebonus.png"), 0);
    EXPECT_TRUE(scene_->moveBonusRunning);
    stepSeconds(0.15f);
    EXPECT_EQ(specials(), 0);
    stepSeconds(0.07f);  // 0.22 s: the one conversion, no move used
    EXPECT_EQ(specials(), 1);
    EXPECT_EQ(LevelReadFromJson::moves, 0);
    EXPECT_EQ(scene_->score, 1350);
    stepSeconds(0.05f);  // 0.27 s: the sweep has set it off
    EXPECT_EQ(specials(), 0);
}

TEST_F(GameSceneLevelEndTest, FromTheWinDecisionToThePanelTheWinCannotBeLost) {
    // A sweep of an earlier level left this set; it must not switch input on in this one.
    GameScene::my_Touch = true;
    // Settings go to a temporary directory, and clear() drops values left in the shared object, so
    // what is read back below was written by this win.
    const testsupport::TempDir data("bonbon-win-");
    auto& settings = engine::UserSettings::getInstance();
    settings.clear();
    settings.open(data.path().string());
    IslandPageView::unlockLevelNumber = 5;
    ASSERT_TRUE(outOfMovesOnAQuietBoard());
    EXPECT_FALSE(GameScene::my_Touch) << "each level starts with it clear";
    startSettleLoop();
    scene_->score = 1200;
    scene_->check_level_completed_or_not();
    EXPECT_FALSE(events().isEnabled());
    // Stored at once, so closing the window during the sweep keeps the win.
    engine::UserSettings reread;
    // A second settings object reads the files afresh, so the check proves that the win reached
    // the disk and not just memory. Winning level 5 unlocks level 6.
    reread.open(data.path().string());
    EXPECT_EQ(reread.getIntegerForKey("unlockValue", 0), 6);

    int frames = 0;
    // At most 1200 frames, 20 s at 60 frames a second. The check inside also covers the frame in
    // which the panel appears: input is still off then and comes on later.
    while (resultPanels() == 0 && frames++ < 60 * 20) {
        stepFrames(1);
        ASSERT_FALSE(events().isEnabled()) << "frame " << frames;
    }
    ASSERT_TRUE(winPanelShown());
    stepSeconds(3);
    EXPECT_TRUE(events().isEnabled()) << "the panel takes input";
    engine::UserSettings after;
    after.open(data.path().string());
    // Stored again with the sweep's final score.
    std::stringstream best(after.getStringForKey("BestScores", ""));
    std::string field;
    // The scores are separated by commas; five reads leave the fifth field, that of level 5. It
    // has to equal the final score, which is above 1200, so the value stored at the decision is
    // not enough.
    for (int i = 0; i < 5; ++i) std::getline(best, field, ',');
    EXPECT_EQ(field, std::to_string(scene_->score));
    EXPECT_GT(scene_->score, 1200);
    settings.clear();
}

// The board holds only stones and items, so the bonus finds nothing to convert. It must leave them
// unchanged and still reach the win panel, although moves were left.
TEST_F(GameSceneLevelEndTest, BonusSkipsStonesAndItemsAndEndsWithoutCandidates) {
    LevelReadFromJson::moves = 2;
    build();
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    draw({"SSII", "ISSI"});
    scene_->score = 1000;
    scene_->lvlComplteteFinal();
    stepSeconds(0.8f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(at(r, c)->specialType, 0);
    EXPECT_EQ(at(1, 0)->candyType, -2);
    EXPECT_EQ(at(0, 0)->candyType, 6);
    stepSeconds(1.5f);
    EXPECT_TRUE(winPanelShown());
}

TEST_F(GameSceneLevelEndTest, OutOfMovesWithTheVideoOffered) {
    ASSERT_TRUE(outOfMovesOnAQuietBoard({{1, 5}}));
    useHost(true);
    // Input is switched off first, so the check below shows that the offer itself turns it on;
    // without input neither of its buttons could be pressed.
    events().setEnabled(false);

    scene_->check_level_completed_or_not();
    EXPECT_FALSE(scene_->levelRunning);
    EXPECT_TRUE(events().isEnabled());
    ASSERT_TRUE(offerShown());
    EXPECT_EQ(resultPanels(), 0);

    click("watchvideo");
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(recording_->calls("showRewardVideo"), 1);
    EXPECT_EQ(LevelReadFromJson::moves, 5);
    EXPECT_EQ(movesShown(*scene_), "5");
    EXPECT_TRUE(scene_->levelRunning);
    EXPECT_TRUE(GameScene::_isVideoIsWatched_inthatLevel);
    // Accepting the video switches the sound off.
    EXPECT_FALSE(MainPage::soundVolume);

    // Out of moves again: no second offer.
    LevelReadFromJson::moves = 0;
    scene_->check_level_completed_or_not();
    EXPECT_FALSE(offerShown());
    EXPECT_TRUE(failPanelShown());
}

// The desktop host plays no video: the offer says what it gives, 5 moves once a level,
// names no video, asks for none and leaves the sound alone.
TEST_F(GameSceneLevelEndTest, OnTheDesktopTheOfferIsTheMovesThemselves) {
    // Both sound settings are tried, because a switch that forces the sound on or off would go
    // unnoticed with one of them.
    for (bool soundWasOn : {true, false}) {
        SCOPED_TRACE(soundWasOn ? "sound on" : "sound off");
        ASSERT_TRUE(outOfMovesOnAQuietBoard({{1, 5}}));
        host::DesktopHostConfig config;
        config.openUrls = false;
        host::installDesktopHost(host::HostBridge::shared(), config);
        int videos = 0;
        // Replaces the handler with a counter, so a video request from the offer would be seen.
        host::HostBridge::shared().registerVoid("showRewardVideo", [&videos] { ++videos; });
        auto& audio = engine::Audio::getInstance();
        // Music has to be playing for the paused state checked below to mean anything.
        audio.playBackgroundMusic("res/sound/gameplay.ogg", true);
        if (!soundWasOn) MainPage::setSoundSwitch(false, false);
        scene_->check_level_completed_or_not();
        EXPECT_FALSE(offerShown());
        ASSERT_NE(findButton(hud(), "takemoves"), nullptr);
        click("takemoves");
        EXPECT_EQ(findButton(hud(), "takemoves"), nullptr);
        EXPECT_EQ(videos, 0);
        EXPECT_EQ(LevelReadFromJson::moves, 5);
        EXPECT_TRUE(scene_->levelRunning);
        EXPECT_EQ(MainPage::soundVolume, soundWasOn);
        EXPECT_EQ(audio.isMusicPaused(), !soundWasOn);
        // Once a level: out of moves again, the level is lost.
        LevelReadFromJson::moves = 0;
        scene_->check_level_completed_or_not();
        EXPECT_EQ(findButton(hud(), "takemoves"), nullptr);
        EXPECT_TRUE(failPanelShown());
        // The audio object is shared by the whole process, so the volume is put back for what runs
        // next.
        audio.setEffectsVolume(1);
        TearDown();
        SetUp();
    }
}

// The host does have a video here. Closing the offer must lose the level at once, ask for no video
// and leave the sound on.
TEST_F(GameSceneLevelEndTest, ClosingTheOfferLosesTheLevel) {
    ASSERT_TRUE(outOfMovesOnAQuietBoard({{1, 5}}));
    useHost(true);
    scene_->check_level_completed_or_not();
    click("vdclose");
    EXPECT_FALSE(offerShown());
    EXPECT_TRUE(failPanelShown());
    EXPECT_EQ(recording_->calls("showRewardVideo"), 0);
    EXPECT_TRUE(MainPage::soundVolume);
}

// Two ways to have no video: a host that answers no, and no such host method at all. Both must
// count as unavailable and give one fail panel, with no offer before it.
TEST_F(GameSceneLevelEndTest, WithoutAVideoTheLevelFailsAtOnce) {
    for (bool hostThere : {true, false}) {
        SCOPED_TRACE(hostThere ? "host answers no" : "no host method");
        ASSERT_TRUE(outOfMovesOnAQuietBoard({{1, 5}}));
        if (hostThere) useHost(false);
        EXPECT_FALSE(scene_->isVideoAvailable());
        scene_->check_level_completed_or_not();
        EXPECT_FALSE(offerShown());
        EXPECT_TRUE(failPanelShown());
        EXPECT_EQ(resultPanels(), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneLevelEndTest, MovesLeftAndNotCompleteLooksForAHintOnce) {
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    // This board has one move, (0, 2) with (0, 3), so the search is sure to find a hint.
    draw({"1121"});
    GameScene::hintCheck = true;
    scene_->check_level_completed_or_not();
    EXPECT_TRUE(scene_->levelRunning);
    EXPECT_FALSE(GameScene::hintCheck);
    ASSERT_NE(scene_->currentHint, nullptr);
    // No new search until a touch sets hintCheck again.
    scene_->currentHint.reset();
    scene_->check_level_completed_or_not();
    EXPECT_EQ(scene_->currentHint, nullptr);
}

// One call of movesNbomb() counts both down: the bomb from 5 to 4 and the moves from the level's
// 10 to 9.
TEST_F(GameSceneLevelEndTest, BombCountsDownWithEachMove) {
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    draw(kQuietBoard);
    makeBomb(3, 3, 5);
    scene_->movesNbomb();
    EXPECT_EQ(at(3, 3)->bombLabel->getString(), "4");
    EXPECT_EQ(LevelReadFromJson::moves, 9);
    EXPECT_EQ(movesShown(*scene_), "9");
}

// Two bombs reach 0 in the same move, but the level is lost once: one blast and one panel. The
// moves are set to -1, which the counter shows as 0, and further calls must not lower them. A
// video is available, so the missing offer is down to the bomb.
TEST_F(GameSceneLevelEndTest, BombGoingOffLosesTheLevelOnce) {
    build({{1, 5}});
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    draw(kQuietBoard);
    useHost(true);
    makeBomb(3, 3, 1);
    makeBomb(5, 6, 1);
    scene_->movesNbomb();
    EXPECT_EQ(LevelReadFromJson::moves, -1);
    EXPECT_EQ(movesShown(*scene_), "0");
    EXPECT_EQ(at(3, 3)->bombLabel->getString(), "0");
    EXPECT_EQ(at(5, 6)->bombLabel->getString(), "0");
    // The blast is recognised by its z order of 200 among the direct children of the HUD; a change
    // of that order must be made here too.
    int blasts = 0;
    for (const auto& child : hud()->getChildren())
        if (child->getLocalZOrder() == 200) ++blasts;
    EXPECT_EQ(blasts, 1);

    // The level-end check and a late swap add nothing of their own.
    scene_->check_level_completed_or_not();
    scene_->movesNbomb();
    EXPECT_EQ(LevelReadFromJson::moves, -1);
    EXPECT_FALSE(offerShown());
    // The panel is due about 2.5 s after the blast: not there at 2.4 s, there at 2.6 s.
    stepSeconds(2.4f);
    EXPECT_EQ(resultPanels(), 0);
    stepSeconds(0.2f);
    EXPECT_TRUE(failPanelShown());
    EXPECT_EQ(resultPanels(), 1);
    stepSeconds(5);
    EXPECT_EQ(resultPanels(), 1);
}

TEST_F(GameSceneLevelEndTest, FirstMoveTakesTheTutorialAway) {
    build();
    ASSERT_TRUE(ready_);
    auto shade = engine::Sprite::create("black.png");
    auto a = engine::Sprite::create("arrw.png");
    auto b = engine::Sprite::create("arrw.png");
    ASSERT_TRUE(shade && a && b);
    layer_->addChild(shade);
    layer_->addChild(a);
    layer_->addChild(b);
    // The scene holds plain pointers, while the test's own shared pointers keep the sprites alive
    // after they leave the layer. That is why getParent() can still be asked at the end.
    scene_->tutorialShade = shade.get();
    scene_->tutorialArrows = a.get();
    scene_->tutorialArrowB = b.get();
    scene_->movesNbomb();
    EXPECT_EQ(scene_->tutorialShade, nullptr);
    EXPECT_EQ(scene_->tutorialArrows, nullptr);
    EXPECT_EQ(shade->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(GameSceneLevelEndTest, ItemAndBombCellsAtLevelStart) {
    build();
    ASSERT_TRUE(ready_);
    draw({"1234", "3412"});
    // Returns a reference, so the assignments below change the board's own tiles.
    auto tile = [](int r, int c) -> Tiles& { return *GameScene::tile_Array[static_cast<size_t>(r * 8 + c)]; };
    tile(1, 0).tileType = 7;
    tile(0, 2).tileType = 10;
    // A bomb cell needs a piece to carry the label. Without one the tile keeps type 10, while
    // cells that were handled go back to type 1.
    tile(2, 5).tileType = 10;  // no piece there
    scene_->bombAndSpecial();

    EXPECT_EQ(at(1, 0)->candyType, 7);
    EXPECT_EQ(at(1, 0)->sprite->getTag(), 7);
    EXPECT_EQ(at(1, 0)->sprite->getSpriteFrame()->name, "simple7.png");
    EXPECT_EQ(tile(1, 0).tileType, 1);

    Candy* bomb = at(0, 2);
    ASSERT_NE(bomb->bombLabel, nullptr);
    EXPECT_EQ(bomb->sprite->getSpriteFrame()->name, "bomb1.png");
    const int count = std::stoi(bomb->bombLabel->getString());
    EXPECT_GE(count, 10);
    EXPECT_LE(count, 20);
    EXPECT_EQ(bomb->bombLabel->getParent(), bomb->sprite);
    EXPECT_EQ(tile(0, 2).tileType, 1);
    EXPECT_EQ(tile(2, 5).tileType, 10);
}

}  // namespace
