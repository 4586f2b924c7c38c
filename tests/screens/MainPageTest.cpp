/*
 * Checks the title screen: its sound switch, its host buttons, the way to the world map, the
 * pictures it loads and its idle movement. The fixture shows the title before a test body runs,
 * and tests that need a fresh start show it again. The sound state lives in a static, in the audio
 * engine and in the settings, so the tests follow it through all three. A second fixture puts the
 * desktop host behind the same buttons and records what would be opened or copied; its share
 * result comes back to the title as a short note.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "ScreensFixture.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/host/DesktopHost.h"
#include "play/ScreenLayout.h"
#include "screens/MainPage.h"

using namespace screenstest;

namespace {

class MainPageTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before a scene is shown.
        if (IsSkipped()) return;
        show(MainPage::createScene());
    }
    // Null when another screen is running, since the cast fails.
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
    // Read before muting so that the last check compares with the real earlier level, not with an
    // assumed one.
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
    // SetUp has already started the music with the sound on. Clearing the record lets the empty
    // name below show that the rebuilt title started none.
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
    // The default of -1 tells a stored 0, sound off, from a key that was never written.
    EXPECT_EQ(settings().getIntegerForKey(MainPage::kSoundKey, -1), 0);

    MainPage::soundVolume = true;  // a new run
    // Stands in for a new process together with the line above: both are set to the "on" state, so
    // only the stored switch can turn them off again.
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

TEST_F(MainPageTest, AMutedStartOpensNoSoundDeviceUntilTheSoundIsSwitchedOn) {
    auto& audio = engine::Audio::getInstance();
    // The device is closed first so that isSilent reports on the calls below and not on a device
    // opened earlier.
    audio.shutdown();
    SoundSettings::restoreSound(true);  // --mute
    SoundSettings::openSoundWhenWanted();
    EXPECT_TRUE(audio.isSilent());

    show(MainPage::createScene());
    tapNode(MainPage::kSoundButton);
    ASSERT_TRUE(MainPage::soundVolume);
    // Without an audio driver the device can't open even with the sound on, and no effect could be
    // loaded.
    if (audio.isSilent()) GTEST_SKIP() << "no dummy audio driver";
    const std::vector<std::string> effects = SoundSettings::effectFiles();
    // Keeps the loop below from passing on an empty or shortened list.
    EXPECT_GE(effects.size(), 10u);
    for (const std::string& effect : effects) EXPECT_TRUE(audio.isLoaded(effect)) << effect;
    audio.shutdown();
}

TEST_F(MainPageTest, HostButtonsCallTheHost) {
    tapNode(MainPage::kRateButton);
    tapNode(MainPage::kPrivacyButton);
    tapNode(MainPage::kShareButton);
    tapNode(MainPage::kShareButton);
    EXPECT_EQ(calls("rateMe"), 1);
    EXPECT_EQ(calls("privacy"), 1);
    // Two taps give two calls: a repeated share is passed on, not swallowed.
    EXPECT_EQ(calls("shareApp"), 2);
}

TEST_F(MainPageTest, HostButtonsWithoutAHostDoNothing) {
    // The tests' host goes away while the title stays on screen, so the taps and the back key find
    // nobody to answer them.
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
    // Closing is left to the host. If it does not act, the title must still be there and usable.
    EXPECT_EQ(screen(), "MainPage");
}

TEST_F(MainPageTest, PlayLeadsToTheWorldMap) {
    tap(engine::Vec2(240, 320));
    stepSeconds(0.05f);
    EXPECT_EQ(screen(), "IslandPageView");  // the incoming scene counts during the fade
    EXPECT_TRUE(waitForScreen("IslandPageView", 30));
}

// The loading screen decodes these ahead: a picture missing from the list would be decoded
// in the title's first frame, one listed in vain for nothing.
TEST_F(MainPageTest, ItsImageFilesAreTheOnesItLoads) {
    auto& textures = engine::TextureCache::getInstance();
    // An empty scene takes the title's place so that its textures fall out of use and can be
    // dropped before the count is taken.
    show(engine::Scene::create());
    textures.removeUnusedTextures();
    const size_t before = textures.size();
    show(MainPage::createScene());
    const std::vector<std::string> files = MainPage::imageFiles();
    for (const std::string& file : files) EXPECT_NE(textures.getTextureForKey(file), nullptr) << file;
    // The loop above finds listed files that were not loaded; equal counts then rule out loaded
    // files that are not listed.
    EXPECT_EQ(textures.size() - before, files.size());
}

// The title screen on the desktop host, with the opener and the clipboard replaced.
class DesktopTitleTest : public MainPageTest {
protected:
    void SetUp() override {
        MainPageTest::SetUp();
        if (IsSkipped()) return;
        // The recording host is removed before the desktop host is installed on the shared bridge.
        host_.reset();
        install(true);
    }
    void TearDown() override {
        // The handlers on the bridge capture this fixture, so they are cleared before it is torn
        // down; the bridge itself lives on.
        host::HostBridge::shared().clear();
        MainPageTest::TearDown();
    }
    // May be called again within a test to change the clipboard's answer. The flag is captured by
    // value because the handler runs long after this function has returned.
    void install(bool clipboardWorks) {
        host::DesktopHostConfig config;
        // The path goes up through "..", which lets the privacy test check that the URL holds the
        // resolved path.
        config.privacyUrl = host::firstFileUrl({std::string(BONBON_TEST_ASSETS) + "/../privacy.html"});
        config.open = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        config.copyText = [this, clipboardWorks](const std::string& text) {
            copied_.push_back(text);
            return clipboardWorks;
        };
        host::installDesktopHost(host::HostBridge::shared(), config);
    }
    static engine::Label* toast() { return dynamic_cast<engine::Label*>(find(MainPage::kShareToast)); }

    std::vector<std::string> opened_, copied_;
};

TEST_F(DesktopTitleTest, RateOpensTheGamesPageInTheSoftwareCentre) {
    tapNode(MainPage::kRateButton);
    EXPECT_EQ(opened_, std::vector<std::string>{"appstream://io.github.bonbon.Bonbon"});
}

TEST_F(DesktopTitleTest, PrivacyOpensTheInstalledPageAtItsRealPath) {
    tapNode(MainPage::kPrivacyButton);
    ASSERT_EQ(opened_.size(), 1u);
    const std::string prefix = "file:///";
    ASSERT_EQ(opened_[0].rfind(prefix, 0), 0u) << opened_[0];
    const std::string path = opened_[0].substr(prefix.size() - 1);
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
    std::ifstream page(path);  // build paths hold no characters a URL escapes
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("collects nothing about you and sends nothing anywhere"), std::string::npos) << path;
}

TEST_F(DesktopTitleTest, ShareCopiesTheTextAndSaysSoForASecondAndAHalf) {
    EXPECT_EQ(toast(), nullptr);
    tapNode(MainPage::kShareButton);
    EXPECT_EQ(copied_, std::vector<std::string>{host::kShareText});
    EXPECT_TRUE(opened_.empty());
    ASSERT_NE(toast(), nullptr);
    EXPECT_EQ(toast()->getString(), "Copied to clipboard");
    EXPECT_TRUE(toast()->isVisible());
    stepSeconds(1.0f);
    // A second share starts the note's time again, and there is still one note.
    tapNode(MainPage::kShareButton);
    // This is 2.45 seconds after the first share but only 1.45 after the second, so a note still
    // timed from the first would be gone. The 0.1 below brings it to 1.55, past its end.
    stepSeconds(1.45f);
    ASSERT_NE(toast(), nullptr);
    int notes = 0;
    // The children are counted because a search by name would return one note even if two were
    // stacked.
    for (const auto& child : title()->getChildren()) notes += child->getName() == MainPage::kShareToast;
    EXPECT_EQ(notes, 1);
    stepSeconds(0.1f);
    EXPECT_EQ(toast(), nullptr);
    EXPECT_EQ(screen(), "MainPage");
}

TEST_F(DesktopTitleTest, NoNoteWhenTheClipboardRefused) {
    install(false);
    tapNode(MainPage::kShareButton);
    // The copy was tried once and refused, so the missing note comes from the answer and not from
    // a tap that failed to land.
    EXPECT_EQ(copied_.size(), 1u);
    stepFrames(1);
    EXPECT_EQ(toast(), nullptr);
}

// A report that comes after the title screen has gone reaches nothing.
TEST_F(DesktopTitleTest, AShareReportedLateFindsNoScreen) {
    // Replaces the share handler with one that reports nothing, so the test itself can choose when
    // the report arrives.
    host::HostBridge::shared().registerVoid("shareApp", [] {});
    tapNode(MainPage::kShareButton);
    show(MainPage::createScene());
    stepFrames(2);
    // The report is still accepted, but the title now showing did not ask for it and must not put
    // up a note.
    EXPECT_TRUE(host::HostBridge::shared().report(host::HostBridge::kShareCopied));
    EXPECT_EQ(toast(), nullptr);
}

// The real clipboard, on SDL's video driver without a screen.
TEST_F(DesktopTitleTest, TheDesktopHostPutsTheTextOnSDLsClipboard) {
    // SDL reads this hint when the video subsystem starts, so it has to be set before the call
    // below.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    host::DesktopHostConfig config;
    // No copy function is given this time, so the host uses its own way to the clipboard.
    config.openUrls = false;
    host::installDesktopHost(host::HostBridge::shared(), config);
    tapNode(MainPage::kShareButton);
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, host::kShareText);
    // SDL hands over a copy of the text that the caller must free.
    SDL_free(text);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_NE(toast(), nullptr);
}

}  // namespace

// The title's idle life comes in short bursts with long still gaps, changing the picture on
// every other frame at most, and the logo always comes back to its own place.
TEST_F(MainPageTest, TheTitleMovesInShortBurstsAndTheLogoReturnsToItsPlace) {
    show(MainPage::createScene());
    engine::Node* screen = StateDump::runningScreen();
    ASSERT_NE(screen, nullptr);
    engine::Node* logo = nullptr;
    std::vector<engine::Node*> clouds;
    for (const auto& child : screen->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        // Children that are not sprites, or have no frame, are passed over before the name is
        // read.
        if (!sprite || !sprite->getSpriteFrame()) continue;
        if (sprite->getSpriteFrame()->name == "title.png") logo = sprite;
        if (sprite->getSpriteFrame()->name == "skycloud.png") clouds.push_back(sprite);
    }
    ASSERT_NE(logo, nullptr);
    ASSERT_FALSE(clouds.empty());
    // Worked out from the layout, not read from the logo, which might already be moving.
    const engine::Vec2 rest = screens::visiblePoint(0.5f, 0.8f);
    auto positions = [&] {
        std::vector<engine::Vec2> out{logo->getPosition()};
        for (engine::Node* c : clouds) out.push_back(c->getPosition());
        return out;
    };
    auto last = positions();
    int moving = 0, frames = 0, stillRun = 0, longestStill = 0;
    bool logoMoved = false, movedBefore = false;
    // 60 * 24 = 1440 frames, or 24 seconds at 60 frames a second, long enough to take in several
    // bursts and the gaps between them.
    for (; frames < 60 * 24; ++frames) {
        stepFrames(1);
        const auto now = positions();
        const bool moved = now != last;
        // Movement on one frame must be followed by a still one, so even a burst changes the
        // picture on no more than half of its frames.
        EXPECT_FALSE(moved && movedBefore) << "the picture changed on two frames running at " << frames;
        moving += moved;
        movedBefore = moved;
        stillRun = moved ? 0 : stillRun + 1;
        longestStill = std::max(longestStill, stillRun);
        logoMoved |= now[0] != last[0];
        // Within a burst single frames are still as well, so the logo's place is checked only
        // after 30 still frames, when the burst is over.
        if (stillRun >= 30) {
            EXPECT_EQ(logo->getPosition(), rest) << "at frame " << frames;
        }
        last = now;
    }
    EXPECT_TRUE(logoMoved);
    EXPECT_GT(moving, 0);
    // With 1440 frames, fewer than 360 may show a change.
    EXPECT_LT(moving * 4, frames) << "moving in under a quarter of the frames";
    EXPECT_GE(longestStill, 60 * 5) << "still for five seconds at a time";
}
