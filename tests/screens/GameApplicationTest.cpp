/*
 * Runs the whole application frame by frame, from launch through title, world map and level page
 * into a level, by taps and back keys. It checks the display setup, the pause in the background, a
 * direct start into a level, and that a win is stored and known to the next launch. Each tap must
 * wait until its screen has been reached. Progress lives in static members and in the settings, so
 * tests compare both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScreensFixture.h"
#include "board/Utility.h"
#include "platform/engine/PageView.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/SpecialTargetSprite.h"
#include "screens/GameApplication.h"

using namespace screenstest;

namespace {

// Null unless the running screen is a Controller. The scene belongs to that host, so ask again
// after a change of screen instead of keeping the pointer.
GameScene* level() {
    auto* host = dynamic_cast<Controller*>(StateDump::runningScreen());
    return host ? host->scene.get() : nullptr;
}

// Shares the walk through the menus. An ASSERT in these helpers leaves only the helper, so the
// test itself goes on after a failed walk.
class GameApplicationTest : public AppFixture {
protected:
    // Title -> world map -> world 0's level page, by taps.
    void toLevelPage() {
        ASSERT_TRUE(reach("MainPage"));
        tap(engine::Vec2(240, 320));
        ASSERT_TRUE(reach("IslandPageView"));
        tapNode("world0");
        ASSERT_TRUE(reach("LevelPageView"));
    }
    // Opens level 1 from its page and waits until the opening panel has gone.
    void toLevelOne() {
        tapNode("level1");
        ASSERT_TRUE(reach("Controller"));
        // Input is off while the level opens, so enabled events mark the end of the opening. The
        // wait is capped at 600 frames, and a scene that never came fails on the next line.
        for (int i = 0; i < 600 && (!level() || !events().isEnabled()); ++i) frames(1);
        ASSERT_NE(level(), nullptr);
        frames(60);
    }
};

TEST_F(GameApplicationTest, LaunchSetsUpTheDisplayAndShowsLoadingForAtLeast100Frames) {
    launch();
    auto& director = engine::Director::getInstance();
    EXPECT_EQ(director.getDesignResolutionSize(), engine::Size(480, 800));
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"res", "res/panelccs"}));
    EXPECT_EQ(screen(), "Loading");
    int frame = 0;
    // The cap of 400 frames keeps a loading screen that never ends from hanging the test; the
    // check after it allows 100 to 102.
    while (screen() == "Loading" && frame < 400) {
        frames(1);
        ++frame;
    }
    EXPECT_GE(frame, 100);
    EXPECT_LE(frame, 102);
    EXPECT_EQ(screen(), "MainPage");
    auto* loading = dynamic_cast<Loading*>(StateDump::runningScreen());
    EXPECT_EQ(loading, nullptr);
}

// Three fields start at 1, so the expected values must come from the call. The four colour
// channels are checked by their sum, 32.
TEST_F(GameApplicationTest, GLAttributesAreRGBA8Depth24Stencil8) {
    GameApplication game;
    engine::GLContextAttrs attrs;
    attrs.red = attrs.depth = attrs.stencil = 1;
    game.initGLContextAttrs(attrs);
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue + attrs.alpha, 32);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

// Frames asked for while in the background must not count: the director's total stays the same
// over five of them.
TEST_F(GameApplicationTest, BackgroundStopsTheLoopAndForegroundStartsIt) {
    launch();
    ASSERT_TRUE(reach("MainPage"));
    app_->enterBackground();
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    const uint64_t before = engine::Director::getInstance().getTotalFrames();
    frames(5);
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), before);
    app_->enterForeground();
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
    EXPECT_FALSE(engine::Audio::getInstance().isMusicPaused());
}

// Progress is written out before the launch, since no menu screen is visited that could load it
// later. In "2,2" the second entry belongs to level 2, at index 1.
TEST_F(GameApplicationTest, ADirectLevelSkipsTheMenusWithProgressLoaded) {
    settings().setIntegerForKey("unlockValue", 5);
    settings().setStringForKey("StarValues", "2,2");
    ASSERT_TRUE(settings().flush());
    launch(3);
    frames(2);
    EXPECT_EQ(screen(), "Controller");
    EXPECT_EQ(Controller::levelNo, 3);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 5);
    EXPECT_EQ(ZirirAziza::no_of_stars[1], 2);
}

// On the title the key asks the host to close and the screen stays. Elsewhere it goes one screen
// back, and the final count of 1 shows that none of those presses asked to close.
TEST_F(GameApplicationTest, BackKeysLeadOneScreenBack) {
    launch();
    ASSERT_TRUE(reach("MainPage"));
    backKey();
    frames(70);
    EXPECT_EQ(calls("closeApp"), 1);
    EXPECT_EQ(screen(), "MainPage");

    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    backKey();
    ASSERT_TRUE(reach("MainPage", 90));

    toLevelPage();
    backKey();
    ASSERT_TRUE(reach("IslandPageView", 90));
    tapNode("world0");
    ASSERT_TRUE(reach("LevelPageView"));
    toLevelOne();
    backKey();
    EXPECT_TRUE(reach("LevelPageView", 90));
    EXPECT_EQ(calls("closeApp"), 1);
}

// Launch to a won level 1 and back to the level page, then a second run on the same data.
TEST_F(GameApplicationTest, FirstWinUnlocksLevelTwoAndTheNextRunRemembersIt) {
    launch();
    // The map of a fresh install: world 0 open, the others clouded.
    ASSERT_TRUE(reach("MainPage"));
    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    auto* worlds = dynamic_cast<engine::PageView*>(find(IslandPageView::kPageViewName));
    ASSERT_NE(worlds, nullptr);
    EXPECT_EQ(worlds->getCurrentPageIndex(), 0);
    EXPECT_EQ(worlds->getPage(0)->getChildByName("cloud"), nullptr);
    // Only the first world is open on a fresh install; pages 1 to 3 keep their cloud.
    for (size_t k = 1; k < 4; ++k) EXPECT_NE(worlds->getPage(k)->getChildByName("cloud"), nullptr);
    tapNode("world0");
    ASSERT_TRUE(reach("LevelPageView"));
    EXPECT_EQ(pictureOf(button("level2")), "lockbtn.png");
    toLevelOne();

    // The tutorial swap (its arrows keep the board busy until the first move), then meet
    // the goal as play would: score and targets, one move left. The real level-end
    // check, move bonus, sweep and win panel take it from there.
    const engine::Vec2 from = Utility::get_X_and_Y(2, 1);
    // A swipe of 40 points upwards from row 2, column 1. Until this swap is accepted the shade
    // stays and the board does not settle, so the level could not reach its end.
    events().touchBegan(0, from);
    events().touchMoved(0, from + engine::Vec2(0, 40));
    events().touchEnded(0, from + engine::Vec2(0, 40));
    frames(240);
    GameScene* scene = level();
    ASSERT_EQ(scene->tutorialShade, nullptr) << "the tutorial swap was refused";
    scene->score = LevelReadFromJson::target;
    // Slots of the counter list may be empty, hence the null check.
    for (auto& counter : scene->panels->hudTargets)
        if (counter) counter->remaining = 0;
    LevelReadFromJson::moves = 1;
    engine::Node* panel = nullptr;
    // Up to 7200 frames, two minutes at 60 a second, for the bonus and sweep to finish. The loop
    // stops at the first frame that has the panel.
    for (int i = 0; i < 60 * 120 && !panel; ++i) {
        frames(1);
        panel = find(ResultPage::kPanelName);
    }
    ASSERT_NE(panel, nullptr) << "no win panel on " << screen() << " frame " << app_->frame() << " moves "
                              << LevelReadFromJson::moves << " running "
                              << (level() ? level()->levelRunning : -1);
    EXPECT_EQ(find("levelfail"), nullptr);  // the win panel, not the fail panel
    frames(170);                            // the entrance
    ASSERT_TRUE(events().isEnabled());
    // Taken now, because the score and so the stars depend on how the sweep went. These two values
    // are what the level page, the settings and the next launch are compared with.
    const int stars = ZirirAziza::no_of_stars[0];
    const int best = ZirirAziza::bestScores[0];
    EXPECT_GE(stars, 1);
    EXPECT_GE(best, LevelReadFromJson::target);
    tapNode(ResultPage::kNextButton);
    ASSERT_TRUE(reach("LevelPageView", 200));

    EXPECT_EQ(IslandPageView::unlockLevelNumber, 2);
    EXPECT_EQ(pictureOf(button("level2")), "levelpage_0.png");
    EXPECT_NE(find("label2"), nullptr);
    EXPECT_EQ(pictureOf(button("level1")), "levelpage_" + std::to_string(stars) + ".png");
    // Reopened so that the values are read back from storage, not from what this run still holds
    // in memory.
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 2);
    EXPECT_EQ(settings().getStringForKey("StarValues"), storedList({stars}));
    EXPECT_EQ(settings().getStringForKey("BestScores"), storedList({best}));

    launch();  // the next run knows it from its start, before any map is shown
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 2);
    EXPECT_EQ(ZirirAziza::bestScores[0], best);
    EXPECT_EQ(ZirirAziza::no_of_stars[0], stars);
    // Walking to the level page again must neither lose nor repeat the unlock: level 2 is open
    // without stars and level 3 still locked.
    toLevelPage();
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 2);
    EXPECT_EQ(pictureOf(button("level1")), "levelpage_" + std::to_string(stars) + ".png");
    EXPECT_EQ(pictureOf(button("level2")), "levelpage_0.png");
    EXPECT_EQ(pictureOf(button("level3")), "lockbtn.png");
}

}  // namespace
