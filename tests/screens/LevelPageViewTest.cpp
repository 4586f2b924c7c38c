/*
 * Checks the level page of a world: which page of 16 buttons it opens at, what picture a button
 * shows, and what a press does. The tests set the static values that the world map would otherwise
 * leave behind, build the page, and then tap a button or call its press handler. An open level
 * moves on to the level screen and asks the host for a rewarded video; a locked one, or one whose
 * file can't be found, leaves a short message and changes nothing else. The message tests swap the
 * asset search path for the press alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "../support/TempDir.h"
#include "ScreensFixture.h"
#include "platform/engine/Audio.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/PageView.h"
#include "play/GameScene.h"
#include "play/SoundSettings.h"
#include "screens/LevelPageView.h"

using namespace screenstest;

namespace {

// The argument counts the open levels within one world, not the overall level number. The result
// matches (unlocked - 1) / 16 held between 0 and 2: 17 gives 1, while 100 would give 6 and stays
// at 2.
TEST(LevelPageFirstPage, FollowsTheUnlockedLevelsOfTheWorld) {
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {1, 0},  {16, 0}, {17, 1},
                                         {32, 1}, {33, 2}, {48, 2}, {100, 2}};
    for (auto [unlocked, page] : cases) EXPECT_EQ(LevelPageView::firstPageFor(unlocked), page) << unlocked;
}

class LevelPageViewTest : public ScreensFixture {
protected:
    engine::PageView* view() { return dynamic_cast<engine::PageView*>(find(LevelPageView::kPageViewName)); }
    LevelPageView* page() { return dynamic_cast<LevelPageView*>(StateDump::runningScreen()); }
    // Both statics must be set before createScene, because the page is built from them. World 1
    // gives the offset 48, hence levels 49 to 96. The unlock number counts across the worlds. A
    // failed ASSERT ends this helper but not the test that called it.
    void open(int world, int unlock) {
        IslandPageView::levelNumberOpenValue = 48 * world;
        IslandPageView::unlockLevelNumber = unlock;
        show(LevelPageView::createScene());
        ASSERT_NE(page(), nullptr);
    }
};

TEST_F(LevelPageViewTest, FreshInstallShowsLevelOneOpenAndTheRestLocked) {
    open(0, 1);
    EXPECT_EQ(view()->getCurrentPageIndex(), 0);
    EXPECT_EQ(pictureOf(button("level1")), "levelpage_0.png");
    auto* label = dynamic_cast<engine::Label*>(find("label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1");
    for (int level = 2; level <= 48; ++level) {
        EXPECT_EQ(pictureOf(button("level" + std::to_string(level))), "lockbtn.png") << level;
        // A locked button carries no number, so its label must not exist at all.
        EXPECT_EQ(find("label" + std::to_string(level)), nullptr) << level;
    }
    // Level 1 sits over cell (8, 0): (47.5 + 0.06 * 480, 592.5 - 10) on a 480 x 800 screen.
    engine::Node* first = button("level1");
    // The button's position is relative to its parent, so it is the parent that converts it to
    // screen coordinates.
    const engine::Vec2 at = first->getParent()->convertToWorldSpace(first->getPosition());
    EXPECT_NEAR(at.x, 76.3f, 1e-3);
    EXPECT_NEAR(at.y, 582.5f, 1e-3);
    // Buttons run left to right, then down, 16 to a page.
    EXPECT_NEAR(button("level2")->getPositionX() - first->getPositionX(), 110, 1e-3);
    // Level 5 starts the second row, since a row holds four buttons 110 apart.
    EXPECT_NEAR(first->getPositionY() - button("level5")->getPositionY(), 110, 1e-3);
    EXPECT_EQ(button("level17")->getParent(), view()->getPage(1));
}

TEST_F(LevelPageViewTest, OpensAtThePageOfTheNewestLevel) {
    const std::pair<int, int> cases[] = {{16, 0}, {17, 1}, {48, 2}, {49, 2}};
    for (auto [unlock, pageIndex] : cases) {
        open(0, unlock);
        EXPECT_EQ(view()->getCurrentPageIndex(), pageIndex) << unlock;
    }
    // 50 - 48 = 2 open levels in this world, which puts the newest one on the first page although
    // 50 itself is past 48.
    open(1, 50);  // two levels of world 1 open
    EXPECT_EQ(view()->getCurrentPageIndex(), 0);
    EXPECT_NE(button("level49"), nullptr);
    EXPECT_NE(button("level96"), nullptr);
}

TEST_F(LevelPageViewTest, StarsComeFromMemoryAndNeverFromBeyondTheTable) {
    ZirirAziza::no_of_stars[0] = 3;
    ZirirAziza::no_of_stars[1] = 1;
    ZirirAziza::no_of_stars[2] = 7;  // a damaged record
    // The pictures depend on the unlock number as well as the stars: at 150, level 120 is open
    // without stars and level 151 is locked.
    IslandPageView::unlockLevelNumber = 150;
    EXPECT_EQ(LevelPageView::buttonPicture(1), "levelpage_3.png");
    EXPECT_EQ(LevelPageView::buttonPicture(2), "levelpage_1.png");
    EXPECT_EQ(LevelPageView::buttonPicture(3), "levelpage_0.png");
    EXPECT_EQ(LevelPageView::buttonPicture(120), "levelpage_0.png");
    EXPECT_EQ(LevelPageView::buttonPicture(151), "lockbtn.png");
    // World 2 holds levels 97 to 144, and the helper lowers the unlock number to 110, so the lock
    // now begins at 111.
    open(2, 110);
    EXPECT_EQ(pictureOf(button("level101")), "levelpage_0.png");
    EXPECT_EQ(pictureOf(button("level111")), "lockbtn.png");
}

TEST_F(LevelPageViewTest, LockedLevelsDoNothing) {
    // World 3 holds levels 145 to 192, so 151 is the first locked level there and 192 the last.
    open(3, 150);
    page()->onLevelPressed(151);
    page()->onLevelPressed(192);
    open(0, 3);
    page()->onLevelPressed(4);
    stepSeconds(0.5f);
    EXPECT_EQ(screen(), "LevelPageView");
    // Opening a level makes this host call at once, so a count of 0 shows that no start was even
    // begun.
    EXPECT_EQ(calls("loadRewardedVideoAd"), 0);
}

// A tap on a locked level shakes it back to its place and says which win opens it.
TEST_F(LevelPageViewTest, ATapOnALockedLevelShakesItAndSaysWhatOpensIt) {
    open(0, 3);
    engine::Button* locked = button("level6");
    ASSERT_NE(locked, nullptr);
    // Taken before the first tap; read during a shake it would be an offset place, and the checks
    // below would measure from the wrong point.
    const engine::Vec2 rest = locked->getPosition();
    tapNode("level6");
    tapNode("level6");  // a second tap mid-shake restarts it about the same place
    float widest = 0;
    for (int i = 0; i < 6; ++i) {
        stepFrames(1);
        widest = std::max(widest, std::abs(locked->getPositionX() - rest.x));
    }
    EXPECT_GT(widest, 2.0f);
    stepSeconds(0.5f);
    EXPECT_EQ(locked->getPosition(), rest);
    auto* note = dynamic_cast<engine::Label*>(find(LevelPageView::kMessageName));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "Win level 5 to open it");
    EXPECT_EQ(screen(), "LevelPageView");
    EXPECT_EQ(calls("loadRewardedVideoAd"), 0);
    // With the half second above, about three seconds have passed since the taps, and the note
    // must have removed itself.
    stepSeconds(2.5f);
    EXPECT_EQ(find(LevelPageView::kMessageName), nullptr);

    // An open level neither shakes nor leaves a note.
    open(0, 3);
    ASSERT_NE(button("level3"), nullptr);
    tapNode("level3");
    EXPECT_EQ(find(LevelPageView::kMessageName), nullptr);
    // The level screen may already have taken the page's place.
    if (engine::Button* still = button("level3")) {
        EXPECT_EQ(still->getNumberOfRunningActions(), 0);
    }
}

// Every press is heard: a locked level answers with the lock, an open one with a click; the
// page plays the menu music, a level the level music.
TEST_F(LevelPageViewTest, PressesAreHeardAndEachScreenHasItsMusic) {
    auto& audio = engine::Audio::getInstance();
    open(0, 3);
    EXPECT_EQ(audio.currentMusic(), SoundSettings::kMusic);
    page()->onLevelPressed(4);
    EXPECT_EQ(audio.lastEffect(), "sound/locked.ogg");
    // This is the first effect since the fixture began, so 1 also shows that building the page
    // makes no sound of its own.
    EXPECT_EQ(audio.effectsPlayed(), 1);
    tapNode("level1");
    EXPECT_EQ(audio.lastEffect(), "sound/click.ogg");
    EXPECT_TRUE(waitForScreen("Controller", 30));
    // The music is looked at a second after the level screen appears, which leaves time for the
    // change of scene to finish.
    stepSeconds(1.0f);
    EXPECT_EQ(audio.currentMusic(), SoundSettings::kLevelMusic);

    // The record is cleared because the count already includes the lock and the click from above.
    audio.resetRecord();
    SoundSettings::setEffects(false);
    open(0, 3);
    page()->onLevelPressed(4);
    EXPECT_EQ(audio.effectsPlayed(), 0) << "effects switched off";
}

TEST_F(LevelPageViewTest, AnUnlockedLevelOpensTheLevelScreen) {
    open(0, 1);
    // A stale number that is not the expected one, so the 1 below can only come from the press.
    Controller::levelNo = 9;
    tapNode("level1");
    EXPECT_EQ(Controller::levelNo, 1);
    EXPECT_EQ(calls("loadRewardedVideoAd"), 1);
    EXPECT_TRUE(waitForScreen("Controller", 30));
}

TEST_F(LevelPageViewTest, ALevelWithoutAFileShowsAMessageAndStays) {
    // The whole world is open, so level 47 is refused for its missing file and not for a lock.
    open(0, 48);
    // A refused press must leave this number as it was; 2 is neither the default-looking 0 nor the
    // pressed 47.
    Controller::levelNo = 2;
    // A search path that holds the fonts and no level files.
    testsupport::TempDir noLevels{"bonbon-nolevels-"};
    // The refusal is drawn as text and still needs its font, so the fonts are linked in while the
    // levels stay out.
    std::filesystem::create_directory_symlink(std::filesystem::path(BONBON_TEST_ASSETS) / "res" / "fonts",
                                              noLevels.path() / "fonts");
    // The path is changed only after the page is built, since the page needs its pictures, and is
    // put back straight after the press.
    engine::FileUtils::getInstance().setSearchPaths({noLevels.string()});
    page()->onLevelPressed(47);
    testsupport::useBakedAssetRoot();
    stepFrames(1);
    EXPECT_NE(find(LevelPageView::kMessageName), nullptr);
    EXPECT_EQ(Controller::levelNo, 2);
    EXPECT_EQ(calls("loadRewardedVideoAd"), 0);
    stepSeconds(2.5f);
    EXPECT_EQ(screen(), "LevelPageView");
    EXPECT_EQ(find(LevelPageView::kMessageName), nullptr);
}

// The refusal stands between the lowest row of buttons and the page indicator, touching
// neither, on a design-sized, a tall and a wide window.
TEST_F(LevelPageViewTest, TheMessageClearsTheButtonsAndThePageIndicator) {
    // Converts two opposite corners to screen coordinates. The min and abs keep the width and
    // height positive even if a parent flips an axis, so the overlap test works. It suits nodes
    // that are not rotated.
    auto worldBox = [](const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0}),
                           b = node->convertToWorldSpace({s.width, s.height});
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    testsupport::TempDir noLevels{"bonbon-nolevels-"};
    std::filesystem::create_directory_symlink(std::filesystem::path(BONBON_TEST_ASSETS) / "res" / "fonts",
                                              noLevels.path() / "fonts");
    for (const engine::Size frame :
         {engine::Size{480, 800}, engine::Size{480, 1067}, engine::Size{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        // The frame size is set before the page is opened so that the page is laid out for that
        // window.
        engine::Director::getInstance().setFrameSize(frame);
        open(0, 48);
        engine::FileUtils::getInstance().setSearchPaths({noLevels.string()});
        page()->onLevelPressed(47);
        testsupport::useBakedAssetRoot();
        stepFrames(1);
        const engine::Node* message = find(LevelPageView::kMessageName);
        ASSERT_NE(message, nullptr);
        const engine::Rect text = worldBox(message);
        const engine::Node* indicator = findIn(view(), "indicator");
        ASSERT_NE(indicator, nullptr);
        // With no dots the loop below would pass without checking anything.
        ASSERT_FALSE(indicator->getChildren().empty());
        for (const auto& dot : indicator->getChildren())
            EXPECT_FALSE(text.intersectsRect(worldBox(dot.get())));
        // Levels 45 to 48 are the bottom row of the third page, which is the page in view when 48
        // levels are open.
        for (int level = 45; level <= 48; ++level) {
            const engine::Node* lowest = find(engine::format("level%d", level));
            ASSERT_NE(lowest, nullptr);
            EXPECT_FALSE(text.intersectsRect(worldBox(lowest))) << level;
        }
    }
}

TEST_F(LevelPageViewTest, TheFirstLevelOfEveryWorldStartsFromItsPage) {
    for (const int first : {49, 97, 145}) {
        SCOPED_TRACE(first);
        // Turns a first level into its world: (97 - 1) / 48 = 2. The level is also the newest one
        // unlocked, so it is open while the one after it is locked.
        open((first - 1) / 48, first);
        page()->onLevelPressed(first);
        ASSERT_TRUE(waitForScreen("Controller", 30));
        auto* level = dynamic_cast<Controller*>(StateDump::runningScreen());
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->isLevelReadable());
        EXPECT_EQ(GameScene::currentLevelNumber, first);
    }
}

TEST_F(LevelPageViewTest, BackKeyLeadsToTheWorldMap) {
    open(0, 1);
    backKey();
    EXPECT_TRUE(waitForScreen("IslandPageView", 90));
}

}  // namespace
