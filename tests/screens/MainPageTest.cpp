#include "screens/MainPage.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"

using namespace screenstest;

namespace {

class MainPageTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        if (IsSkipped()) return;
        show(MainPage::createScene());
    }
    MainPage* title() { return dynamic_cast<MainPage*>(StateDump::runningScreen()); }
};

TEST_F(MainPageTest, StartsTheMusicWithSoundOn) {
    auto& audio = engine::Audio::getInstance();
    EXPECT_EQ(audio.currentMusic(), MainPage::kMusic);
    EXPECT_FALSE(audio.isMusicPaused());
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "volume.png");
}

TEST_F(MainPageTest, SoundSwitchOffAndOnAgainRestoresEverything) {
    auto& audio = engine::Audio::getInstance();
    const float volume = audio.getEffectsVolume();
    tapNode(MainPage::kSoundButton);
    EXPECT_FALSE(MainPage::soundVolume);
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "mute.png");
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);

    tapNode(MainPage::kSoundButton);
    EXPECT_TRUE(MainPage::soundVolume);
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "volume.png");
    EXPECT_FALSE(audio.isMusicPaused());
    EXPECT_EQ(audio.getEffectsVolume(), volume);
}

TEST_F(MainPageTest, RebuiltWithSoundOffShowsMuteAndPlaysNoMusic) {
    tapNode(MainPage::kSoundButton);
    engine::Audio::getInstance().resetRecord();
    show(MainPage::createScene());
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "mute.png");
    EXPECT_EQ(engine::Audio::getInstance().currentMusic(), "");
}

// The switch is stored beside the progress and read back at the next start.
TEST_F(MainPageTest, TheSoundSwitchLastsToTheNextStart) {
    auto& audio = engine::Audio::getInstance();
    tapNode(MainPage::kSoundButton);
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey(MainPage::kSoundKey, -1), 0);

    MainPage::soundVolume = true;  // a new run
    audio.setEffectsVolume(1);
    MainPage::restoreSoundSwitch();
    EXPECT_FALSE(MainPage::soundVolume);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    audio.resetRecord();
    show(MainPage::createScene());
    EXPECT_EQ(pictureOf(button(MainPage::kSoundButton)), "mute.png");
    EXPECT_EQ(audio.currentMusic(), "");

    // Switched on in a run that started muted: the music starts.
    tapNode(MainPage::kSoundButton);
    EXPECT_TRUE(MainPage::soundVolume);
    EXPECT_EQ(audio.currentMusic(), MainPage::kMusic);
    EXPECT_FALSE(audio.isMusicPaused());
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey(MainPage::kSoundKey, -1), 1);
    // Never set: on.
    settings().clear();
    MainPage::restoreSoundSwitch();
    EXPECT_TRUE(MainPage::soundVolume);
}

TEST_F(MainPageTest, HostButtonsCallTheHost) {
    tapNode(MainPage::kRateButton);
    tapNode(MainPage::kPrivacyButton);
    tapNode(MainPage::kShareButton);
    tapNode(MainPage::kShareButton);
    EXPECT_EQ(calls("rateMe"), 1);
    EXPECT_EQ(calls("privacy"), 1);
    EXPECT_EQ(calls("shareApp"), 2);
}

TEST_F(MainPageTest, HostButtonsWithoutAHostDoNothing) {
    host_.reset();
    tapNode(MainPage::kRateButton);
    backKey();
    stepFrames(2);
    EXPECT_EQ(screen(), "MainPage");
}

TEST_F(MainPageTest, BackKeyOnlyAsksTheHostToClose) {
    backKey();
    stepSeconds(1.5f);
    EXPECT_EQ(calls("closeApp"), 1);
    EXPECT_EQ(screen(), "MainPage");
}

TEST_F(MainPageTest, PlayLeadsToTheWorldMap) {
    tap(engine::Vec2(240, 320));
    stepSeconds(0.05f);
    EXPECT_EQ(screen(), "IslandPageView");  // the incoming scene counts during the fade
    EXPECT_TRUE(waitForScreen("IslandPageView", 30));
}

}  // namespace
