/*
 * Drives the title screen's settings panel with taps and back keys, then checks that the toggles,
 * the title's sound switch, the audio engine and the stored settings agree. One fixture shows the
 * title scene on its own and steps frames by hand; the other launches the whole app, which the
 * tests of a restart, the mute flag and the fullscreen switch need. The state under test lives in
 * process-wide statics, the shared audio object and the settings on disk, so tests reopen the
 * settings to tell what was written from what is merely remembered. Nodes are looked up by name at
 * the time of use, because a tap can add or remove them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "platform/engine/Label.h"
#include "play/GameSound.h"
#include "play/MechanicCard.h"
#include "play/SaveNote.h"
#include "screens/GameSettings.h"
#include "screens/SettingsPanel.h"

using namespace screenstest;

namespace {

// Starts each test on the title with an empty settings store, so both sounds begin on and the
// panel begins closed.
class SettingsPanelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function; without this check the
        // title would be built with no baked assets.
        if (IsSkipped()) return;
        GameSettings::applySound();
        show(MainPage::createScene());
    }
    // Looked up afresh on each call and null while the panel is closed, so no test keeps a pointer
    // to a panel that has gone.
    static SettingsPanel* panel() { return dynamic_cast<SettingsPanel*>(find(SettingsPanel::kName)); }
    // The extra frame lets the result of the tap settle before the next lookup by name.
    static void press(const std::string& name) {
        tapNode(name);
        stepFrames(1);
    }
    // Does nothing when the panel is already open: the gear then lies under the shade and takes no
    // touch.
    static void openPanel() {
        if (!panel()) press(SettingsPanel::kGearButton);
    }
    static void closePanel() {
        if (panel()) press(SettingsPanel::kCloseButton);
    }
    // A missing button gives an empty name, so a comparison with a picture name fails instead of
    // crashing.
    static std::string toggle(const char* name) { return pictureOf(button(name)); }
};

TEST_F(SettingsPanelTest, TheGearOpensThePanelOverTheTitle) {
    EXPECT_EQ(panel(), nullptr);
    press(SettingsPanel::kGearButton);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(toggle(SettingsPanel::kMusicToggle), "toggle_on.png");
    EXPECT_EQ(toggle(SettingsPanel::kEffectsToggle), "toggle_on.png");
    // Without a window to fill there is no fullscreen switch.
    EXPECT_EQ(find(SettingsPanel::kFullscreenToggle), nullptr);
    // The title's buttons under the shade take no touch.
    tapNode(SettingsPanel::kGearButton);
    tapNode(MainPage::kSoundButton);
    tapNode(MainPage::kRateButton);
    tapNode(MainPage::kShareButton);
    // Half a second gives a reaction that comes late the time to show before the checks.
    stepSeconds(0.5f);
    EXPECT_TRUE(MainPage::soundVolume);
    // Call counts cannot be negative, so a sum of 0 means that neither call was made.
    EXPECT_EQ(calls("rateMe") + calls("shareApp"), 0);
    EXPECT_EQ(find(SettingsPanel::kQuestion), nullptr);
    press(SettingsPanel::kCloseButton);
    EXPECT_EQ(panel(), nullptr);
    // The same kind of tap that the shade would have swallowed now leaves the title, which shows
    // that closing the panel gave the touches back.
    tap(engine::Vec2(240, 320));
    EXPECT_TRUE(waitForScreen("IslandPageView", 30));
}

TEST_F(SettingsPanelTest, TheBackKeyClosesTheQuestionThenThePanelThenAsksToCloseTheApp) {
    openPanel();
    press(SettingsPanel::kResetButton);
    ASSERT_NE(find(SettingsPanel::kQuestion), nullptr);
    backKey();
    stepFrames(1);
    EXPECT_EQ(find(SettingsPanel::kQuestion), nullptr);
    ASSERT_NE(panel(), nullptr);
    backKey();
    stepFrames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(calls("closeApp"), 0);
    EXPECT_EQ(screen(), "MainPage");
    // No frame is stepped before the check: the request has to reach the host while the key event
    // is being handled.
    backKey();
    EXPECT_EQ(calls("closeApp"), 1);
}

// The title's switch stands for all sound: it shows "volume.png" exactly while music or
// effects can be heard, and the panel shows what is heard.
TEST_F(SettingsPanelTest, TheSwitchAndThePanelAlwaysAgree) {
    enum Action { Music, Effects, Switch };
    // One action and what must be heard after it. The rows form a single sequence from everything
    // on, so each row depends on those before it and their order matters.
    const struct Step {
        Action action;
        bool sound, music, effects;
    } steps[] = {
        {Music, true, false, true},      // music off: the effects still play
        {Effects, false, false, false},  // the last one off: the switch goes off
        {Switch, true, true, true},      // on with nothing chosen: everything on
        {Switch, false, false, false},  {Effects, true, false, true},  // one on while off: only that one
        {Switch, false, false, false},  {Switch, true, false, true},   // back as the player left it
        {Music, true, true, true},
    };
    auto& audio = engine::Audio::getInstance();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // The title's switch can be reached only with the panel closed, while the two toggles need
        // it open.
        if (step.action == Switch) {
            closePanel();
            press(MainPage::kSoundButton);
        } else {
            openPanel();
            press(step.action == Music ? SettingsPanel::kMusicToggle : SettingsPanel::kEffectsToggle);
        }
        EXPECT_EQ(MainPage::soundVolume, step.sound);
        EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), step.sound ? "volume.png" : "mute.png");
        EXPECT_EQ(audio.isMusicPaused(), !step.music);
        // Effects have no paused flag here; a volume of zero counts as off.
        EXPECT_EQ(audio.getEffectsVolume() > 0, step.effects);
        openPanel();
        EXPECT_EQ(toggle(SettingsPanel::kMusicToggle), step.music ? "toggle_on.png" : "toggle_off.png");
        EXPECT_EQ(toggle(SettingsPanel::kEffectsToggle), step.effects ? "toggle_on.png" : "toggle_off.png");
        // Stored as shown.
        reopenSettings();
        // The default of 1 makes a missing key read as on, so the rows with the sound off pass
        // only if a 0 was really stored.
        EXPECT_EQ(settings().getIntegerForKey(GameSettings::kSoundKey, 1), step.sound ? 1 : 0);
        // These two answer for what is heard, not for the bare choice: after step 5 effectsOn() is
        // false, yet step 6 brings the effects back without the music, so the choice has to
        // outlive the switch.
        EXPECT_EQ(GameSettings::musicOn(), step.music);
        EXPECT_EQ(GameSettings::effectsOn(), step.effects);
    }
}

TEST_F(SettingsPanelTest, EffectsOffSilenceTheGamesEffects) {
    openPanel();
    press(SettingsPanel::kEffectsToggle);
    auto& audio = engine::Audio::getInstance();
    // Cleared after the taps, so the count below covers only the one effect requested next.
    audio.resetRecord();
    playGameEffect("sound/match3.ogg");
    EXPECT_EQ(audio.effectsPlayed(), 0);
    EXPECT_FALSE(audio.isMusicPaused());
}

// A level won earlier, the sound switch off and music off: the question comes first, "no"
// keeps everything, "yes" brings the progress back to a fresh game and keeps the settings.
TEST_F(SettingsPanelTest, ResetAsksAndOnlyYesResets) {
    // Progress is planted both in the statics and in the settings, since a reset has to clear the
    // two of them.
    ZirirAziza::no_of_stars[0] = 3;
    ZirirAziza::bestScores[0] = 4200;
    IslandPageView::unlockLevelNumber = 2;
    settings().setIntegerForKey("unlockValue", 2);
    settings().setStringForKey("StarValues", storedList({3}));
    settings().setStringForKey("BestScores", storedList({4200}));
    settings().setIntegerForKey(MechanicCard::kSeenKey, 5);
    settings().setIntegerForKey(GameSettings::kFullscreenKey, 1);
    ASSERT_TRUE(settings().flush());
    openPanel();
    // Music goes off and effects stay on, so a reset that put the sound settings back to their
    // defaults would be noticed.
    press(SettingsPanel::kMusicToggle);

    press(SettingsPanel::kResetButton);
    ASSERT_NE(find(SettingsPanel::kQuestion), nullptr);
    // The panel under the question takes no touches meanwhile.
    tapNode(SettingsPanel::kEffectsToggle);
    EXPECT_TRUE(GameSettings::effectsOn());
    EXPECT_EQ(ZirirAziza::no_of_stars[0], 3);
    press(SettingsPanel::kNoButton);
    EXPECT_EQ(find(SettingsPanel::kQuestion), nullptr);
    // Read back from disk, so a "no" that had changed the stored values would show as well.
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 2);
    EXPECT_EQ(settings().getStringForKey("StarValues"), storedList({3}));
    EXPECT_EQ(ZirirAziza::bestScores[0], 4200);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 2);

    press(SettingsPanel::kResetButton);
    press(SettingsPanel::kYesButton);
    EXPECT_EQ(find(SettingsPanel::kQuestion), nullptr);
    EXPECT_NE(panel(), nullptr);
    // The statics must change at once, without a reload, as the map reads them in the same run.
    EXPECT_EQ(ZirirAziza::no_of_stars[0], 0);
    EXPECT_EQ(ZirirAziza::bestScores[0], 0);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    reopenSettings();  // flushed: what the next start reads
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 1);
    EXPECT_EQ(settings().getStringForKey("StarValues"), storedList({}));
    EXPECT_EQ(settings().getStringForKey("BestScores"), storedList({}));
    // The default of -1 tells a stored 0 from a missing key: the reset writes the value and does
    // not just drop it.
    EXPECT_EQ(settings().getIntegerForKey(MechanicCard::kSeenKey, -1), 0);
    EXPECT_EQ(settings().getIntegerForKey(GameSettings::kMusicKey, -1), 0);
    EXPECT_TRUE(GameSettings::effectsOn());
    EXPECT_EQ(settings().getIntegerForKey(GameSettings::kFullscreenKey, -1), 1);
    // Loading what the reset stored must give the same fresh state as the reset left in memory.
    IslandPageView::loadProgress();
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    EXPECT_EQ(ZirirAziza::no_of_stars[0], 0);
}

TEST_F(SettingsPanelTest, AResetThatCouldNotBeSavedSaysSo) {
    settings().setIntegerForKey("unlockValue", 5);
    ASSERT_TRUE(settings().flush());
    // A directory now stands where the save puts its temporary file, so the write fails with the
    // system's "Is a directory" text. The inner directory keeps the outer one from being removed
    // as an empty one.
    std::filesystem::create_directories(settings().path() + ".tmp/inside");
    openPanel();
    press(SettingsPanel::kResetButton);
    press(SettingsPanel::kYesButton);
    auto* note = dynamic_cast<engine::Label*>(panel() ? panel()->getChildByName(SaveNote::kName) : nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "Progress could not be saved: Is a directory");
    std::filesystem::remove_all(settings().path() + ".tmp");
    // The failed save never replaced the settings file, so it still holds the 5 flushed above.
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 5);
}

// The gear sits in the top right corner of every screen shape, inside the visible area and
// clear of every other picture of the title.
TEST_F(SettingsPanelTest, TheGearOverlapsNothingAtAnyScreenShape) {
    auto& director = engine::Director::getInstance();
    // Width over height runs from 0.45 (1080x2400) to about 1.78 (1366x768), so both tall and wide
    // layouts are covered.
    for (const engine::Size frame :
         {engine::Size(480, 800), engine::Size(1920, 1080), engine::Size(1366, 768), engine::Size(800, 480),
          engine::Size(1080, 2400)}) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        // Set before the title is created, so that the new scene is laid out for this shape.
        director.setFrameSize(frame);
        show(MainPage::createScene());
        const auto* title = dynamic_cast<MainPage*>(StateDump::runningScreen());
        ASSERT_NE(title, nullptr);
        engine::Node* gear = find(SettingsPanel::kGearButton);
        ASSERT_NE(gear, nullptr);
        const engine::Rect box = gear->getBoundingBox();
        const engine::Vec2 origin = director.getVisibleOrigin();
        const engine::Size visible = director.getVisibleSize();
        EXPECT_GE(box.minX(), origin.x);
        EXPECT_GE(box.minY(), origin.y);
        // The visible area need not begin at zero, so its far edges are origin plus size.
        EXPECT_LE(box.maxX(), origin.x + visible.width);
        EXPECT_LE(box.maxY(), origin.y + visible.height);
        for (const auto& child : title->getChildren()) {
            if (child.get() == gear || child->getLocalZOrder() <= -97) continue;  // the background
            // The menu is only a container, so its items are measured one by one in place of its
            // own box.
            if (child->getName() == "playMenu") {
                for (const auto& item : child->getChildren())
                    EXPECT_FALSE(box.intersectsRect(item->getBoundingBox())) << item->getName();
                continue;
            }
            EXPECT_FALSE(box.intersectsRect(child->getBoundingBox())) << child->getName();
        }
        // The panel fits whole.
        press(SettingsPanel::kGearButton);
        ASSERT_NE(panel(), nullptr);
        for (const auto& child : panel()->getChildren()) {
            if (child->getLocalZOrder() <= 0) continue;  // the shade, cut to the visible area
            const engine::Rect r = child->getBoundingBox();
            EXPECT_GE(r.minY(), origin.y);
            EXPECT_LE(r.maxY(), origin.y + visible.height);
            EXPECT_GE(r.minX(), origin.x);
            EXPECT_LE(r.maxX(), origin.x + visible.width);
        }
    }
    // The director is shared by the whole test process, so the portrait frame is put back for the
    // tests that follow.
    director.setFrameSize(engine::Size(480, 800));
}

// Runs the real app, whose launch() can be repeated on one data dir to stand for a restart. Frames
// must go through the app here, hence its own press().
class SettingsAcrossRuns : public AppFixture {
protected:
    void reachTitle() { ASSERT_TRUE(reach("MainPage")); }
    void press(const std::string& name) {
        tapNode(name);
        frames(1);
    }
    static std::string toggle(const char* name) { return pictureOf(button(name)); }
};

// Music off, fullscreen on: both hold after the app object is made again on the same data.
TEST_F(SettingsAcrossRuns, TheChoicesLastToTheNextStart) {
    launch();
    reachTitle();
    press(SettingsPanel::kGearButton);
    ASSERT_NE(find(SettingsPanel::kFullscreenToggle), nullptr);
    EXPECT_EQ(toggle(SettingsPanel::kFullscreenToggle), "toggle_off.png");
    press(SettingsPanel::kMusicToggle);
    press(SettingsPanel::kFullscreenToggle);
    EXPECT_TRUE(app_->isFullscreen());
    EXPECT_EQ(toggle(SettingsPanel::kFullscreenToggle), "toggle_on.png");

    // Drops what the first run played, so the empty music name checked below speaks for the second
    // run alone.
    engine::Audio::getInstance().resetRecord();
    launch();
    // Checked before the title is reached: the stored choice goes into the run options and holds
    // from the start.
    EXPECT_TRUE(app_->isFullscreen());
    reachTitle();
    // The effects are still on, and the switch shows muted only when both sounds are off.
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "volume.png");
    EXPECT_EQ(engine::Audio::getInstance().currentMusic(), "");  // music off: never started
    press(SettingsPanel::kGearButton);
    EXPECT_EQ(toggle(SettingsPanel::kMusicToggle), "toggle_off.png");
    EXPECT_EQ(toggle(SettingsPanel::kEffectsToggle), "toggle_on.png");
    EXPECT_EQ(toggle(SettingsPanel::kFullscreenToggle), "toggle_on.png");
    // Switched back by the window's own key meanwhile: the panel follows.
    app_->setFullscreen(false);
    frames(1);
    EXPECT_EQ(toggle(SettingsPanel::kFullscreenToggle), "toggle_off.png");
    // No music has started in this run, so turning it on must start the title's tune and not just
    // resume a paused one.
    press(SettingsPanel::kMusicToggle);
    EXPECT_EQ(engine::Audio::getInstance().currentMusic(), MainPage::kMusic);

    launch();
    // Fullscreen was left through the app and not through the panel, and that too has to be
    // stored.
    EXPECT_FALSE(app_->isFullscreen());
    EXPECT_TRUE(GameSettings::musicOn());
}

// --mute: the title shows the muted switch and the panel both sounds off; what is stored stays.
TEST_F(SettingsAcrossRuns, MuteShowsTheMutedSwitch) {
    launch(0, {}, true);
    reachTitle();
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "mute.png");
    EXPECT_EQ(engine::Audio::getInstance().currentMusic(), "");
    press(SettingsPanel::kGearButton);
    EXPECT_EQ(toggle(SettingsPanel::kMusicToggle), "toggle_off.png");
    EXPECT_EQ(toggle(SettingsPanel::kEffectsToggle), "toggle_off.png");
    // The flag acts on this run only: no key was written, so the launch without it below has its
    // sound back.
    EXPECT_FALSE(settings().hasKey(GameSettings::kSoundKey));
    launch();
    EXPECT_TRUE(MainPage::soundVolume);
}

// Where the host owns the screen the panel offers no fullscreen switch.
TEST_F(SettingsAcrossRuns, NoFullscreenSwitchWhereTheHostOwnsTheScreen) {
    // launch() has no parameter for fullscreenSwitch, so the run is put together by hand, in the
    // same order: app, director, then the game object that the new app refers to.
    app_.reset();
    auto& director = engine::Director::getInstance();
    director.reset();
    engine::RunOptions options;
    options.video = engine::RunOptions::Video::Headless;
    options.fast = true;
    options.fullscreenSwitch = false;
    game_ = std::make_unique<GameApplication>();
    app_ = std::make_unique<engine::Application>(*game_, options);
    ASSERT_TRUE(app_->start());
    reachTitle();
    press(SettingsPanel::kGearButton);
    ASSERT_NE(find(SettingsPanel::kName), nullptr);
    EXPECT_EQ(find(SettingsPanel::kFullscreenToggle), nullptr);
    // Only the fullscreen switch is left out; the rest of the panel stays usable.
    EXPECT_NE(find(SettingsPanel::kResetButton), nullptr);
}

}  // namespace
