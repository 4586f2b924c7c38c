/*
 * Opens the win and fail panels on a HUD layer and checks what they show, play and store, and
 * where their buttons lead. The ResultPageTest cases set the static progress tables and unlock
 * number, open a panel, step the clock and read back nodes, audio or settings; reopening the
 * settings tells what was saved from what is only in memory. Levels count from 1 and the tables
 * from 0, so level 4 is index 3. Clearing the layer's children removes the previous panel, but the
 * tables carry over within a test. WinFlowTest reaches its panel through a real level end instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../screens/ScreensFixture.h"
#include "HudSceneFixture.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"
#include "play/ResultPage.h"
#include "play/SaveNote.h"
#include "play/SoundSettings.h"
#include "screens/GameSettings.h"

using namespace screenstest;

namespace {

class ResultPageTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to check for
        // it before building anything.
        if (IsSkipped()) return;
        root_ = engine::Scene::create();
        hud_ = engine::Layer::create();
        root_->addChild(hud_, 3);
        show(root_);
    }
    // The layer and scene are released first, so this fixture holds no nodes while the base class
    // tears down.
    void TearDown() override {
        hud_.reset();
        root_.reset();
        ScreensFixture::TearDown();
    }

    // The panel takes only the score as an argument; the level comes from the static
    // currentLevelNo, which must be set before the call.
    void win(int level, int score) {
        ResultPage::currentLevelNo = level;
        ResultPage::WinPanel(score, hud_.get());
    }
    void fail(int level, int score) {
        ResultPage::currentLevelNo = level;
        ResultPage::FailPanel(score, hud_.get());
    }
    // Looked up by name on each call, so it gives null once the layer has been cleared instead of
    // a stale pointer.
    engine::Node* panel() const { return hud_->getChildByName(ResultPage::kPanelName); }
    // Stars shown on the win panel's frame.
    size_t starsShown() const {
        // A missing panel or frame counts as 0 stars as well.
        engine::Node* frame = panel() ? panel()->getChildByName("targetwinpanel") : nullptr;
        return frame ? frame->getChildrenCount() : 0;
    }
    std::shared_ptr<engine::Scene> root_;
    std::shared_ptr<engine::Layer> hud_;
};

// The count says how many leading entries are written: 0 gives an empty string, and no comma
// follows the last entry.
TEST(ValueList, WritesSignedDecimalsJoinedByCommas) {
    const int values[] = {3, 0, -5, 120, 0};
    EXPECT_EQ(ResultPage::starValueToString(values, 0), "");
    EXPECT_EQ(ResultPage::starValueToString(values, 1), "3");
    EXPECT_EQ(ResultPage::starValueToString(values, 5), "3,0,-5,120,0");
    // storedList fills a short list with zeros up to the 192 levels, which makes 191 commas.
    const std::string full = storedList({3});
    EXPECT_EQ(std::count(full.begin(), full.end(), ','), 191);
    EXPECT_EQ(full.substr(0, 4), "3,0,");
    EXPECT_EQ(full.back(), '0');
}

// The score counts up as the panel comes in and ends on the very score; the best score of
// the level stands under it (on the fail panel too, once the level has one).
TEST_F(ResultPageTest, TheScoreCountsUpAndTheBestScoreShowsUnderIt) {
    // A missing panel or label reads as "(none)", so absence can be compared like any other text.
    auto text = [this](const char* name) {
        auto* label = panel() ? dynamic_cast<engine::Label*>(panel()->getChildByName(name)) : nullptr;
        return label ? label->getString() : std::string("(none)");
    };
    // Level 4 already has a best of 2000, so the win with 1234 must leave it as it is.
    ZirirAziza::bestScores[3] = 2000;
    win(4, 1234);
    EXPECT_EQ(text(ResultPage::kScoreName), "1234");  // below the screen until it comes in
    EXPECT_EQ(text(ResultPage::kBestName), "Best 2000");
    // Collects each change of the shown number over 150 frames, 2.5 s. The first entry is the
    // final 1234 from before the panel comes in, then the count starts low; that is why the order
    // is checked from the second entry on.
    std::vector<int> seen;
    for (int i = 0; i < 150; ++i) {
        stepFrames(1);
        const int shown = std::stoi(text(ResultPage::kScoreName));
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    ASSERT_GT(seen.size(), 10u) << "counts through many values";
    EXPECT_TRUE(std::is_sorted(seen.begin() + 1, seen.end()));
    EXPECT_LT(seen[1], 300);
    EXPECT_EQ(seen.back(), 1234);

    hud_->removeAllChildren();
    // 2500 beats the stored 2000, and the panel of that same win already shows the new best.
    win(4, 2500);
    EXPECT_EQ(text(ResultPage::kBestName), "Best 2500");

    hud_->removeAllChildren();
    fail(6, 700);
    EXPECT_EQ(text(ResultPage::kBestName), "(none)");  // never won: no best to show
    hud_->removeAllChildren();
    // A lost attempt shows the best of the level but does not touch it: 700 leaves 2500 standing.
    fail(4, 700);
    EXPECT_EQ(text(ResultPage::kBestName), "Best 2500");
}

TEST_F(ResultPageTest, FirstWinOfLevelOneStoresTheWholeRecord) {
    // The stars are put in the table beforehand because the panel stores what it finds there; of
    // the two lists, only the best score comes from its argument.
    ZirirAziza::no_of_stars[0] = 3;
    win(1, 1234);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 2);
    reopenSettings();  // what reached the disk
    EXPECT_EQ(settings().getStringForKey("StarValues"), storedList({3}));
    EXPECT_EQ(settings().getStringForKey("BestScores"), storedList({1234}));
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 2);
    // Each panel opened makes one loadIntestial call; the fail panel test counts two after two
    // panels.
    EXPECT_EQ(calls("loadIntestial"), 1);
}

TEST_F(ResultPageTest, BestScoreRises_ATieOrLowerScoreKeepsIt) {
    // Scores on both sides of the old best and equal to it: 400 and 500 leave 500, while 501
    // replaces it.
    struct Case {
        int old, score, expected;
    } cases[] = {{500, 400, 500}, {500, 500, 500}, {500, 501, 501}};
    for (const Case& c : cases) {
        ZirirAziza::bestScores[4] = c.old;
        // With the unlock at 10, level 5 is an older level, so the unlock number does not move
        // during these wins.
        IslandPageView::unlockLevelNumber = 10;
        win(5, c.score);
        EXPECT_EQ(ZirirAziza::bestScores[4], c.expected) << c.old << " vs " << c.score;
        hud_->removeAllChildren();
    }
}

TEST_F(ResultPageTest, WinOfAnOlderLevelRewritesTheListsButNotTheUnlock) {
    // The unlock is set in the store and in memory, as both are compared after the win.
    settings().setIntegerForKey("unlockValue", 10);
    IslandPageView::unlockLevelNumber = 10;
    ZirirAziza::bestScores[2] = 900;
    ZirirAziza::no_of_stars[2] = 2;
    ZirirAziza::no_of_stars[3] = 1;  // raised during an earlier lost attempt, stored now
    // 800 is below the best of 900, so the stored score list must still hold 900 for level 3.
    win(3, 800);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 10);
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 10);
    EXPECT_EQ(settings().getStringForKey("StarValues"), storedList({0, 0, 2, 1}));
    EXPECT_EQ(settings().getStringForKey("BestScores"), storedList({0, 0, 900}));
}

TEST_F(ResultPageTest, WinOfLevel99StoresTheUnlockOfLevel100) {
    // Winning the level that equals the unlock number raises it by one, so 99 becomes 100 both in
    // memory and on disk.
    settings().setIntegerForKey("unlockValue", 99);
    IslandPageView::unlockLevelNumber = 99;
    win(99, 5000);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 100);
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 100);
}

TEST_F(ResultPageTest, LevelsBeyondTheTablesUnlockButTouchNoProgressEntry) {
    // Every entry gets a non-zero mark, so a stray write by a level without an entry would show.
    // The tables cover 192 levels; level 193 would use index 192, one past the end.
    ZirirAziza::no_of_stars.fill(1);
    ZirirAziza::bestScores.fill(7);
    IslandPageView::unlockLevelNumber = 193;
    win(193, 99999);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 194);
    EXPECT_TRUE(std::all_of(ZirirAziza::bestScores.begin(), ZirirAziza::bestScores.end(),
                            [](int v) { return v == 7; }));
    EXPECT_EQ(starsShown(), 0u);
    reopenSettings();
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 194);
    // The list is written although the level has no place in it, and it still holds the 192
    // sevens.
    EXPECT_EQ(settings().getStringForKey("BestScores"),
              ResultPage::starValueToString(ZirirAziza::bestScores.data(), ZirirAziza::kProgressLevels));

    hud_->removeAllChildren();
    IslandPageView::unlockLevelNumber = 194;
    // A fail on the newest level normally resets its stars. Level 194 is the newest but has no
    // entry, so all the ones must remain.
    fail(194, 10);
    EXPECT_TRUE(std::all_of(ZirirAziza::no_of_stars.begin(), ZirirAziza::no_of_stars.end(),
                            [](int v) { return v == 1; }));
}

// Field n (1-based) of a stored value list.
std::string field(const std::string& list, size_t n) {
    // Starting with one empty field keeps empty fields in their places: "a,,b" has three. A number
    // out of range gives a text with the field count, so a failed comparison shows how long the
    // list was.
    std::vector<std::string> fields(1);
    for (char ch : list) {
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return n >= 1 && n <= fields.size() ? fields[n - 1]
                                        : "(none: " + std::to_string(fields.size()) + " fields)";
}

TEST_F(ResultPageTest, AWinThatCouldNotBeSavedSaysSoOnItsPanel) {
    ZirirAziza::no_of_stars[0] = 2;
    // The first win is saved normally. It shows that no note appears without a failure, and leaves
    // a record for the last check.
    win(1, 300);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getChildByName(SaveNote::kName), nullptr);

    // The temporary file's place is taken by a directory that is not empty: even root
    // cannot save now.
    const std::string blocker = settings().path() + ".tmp";
    std::filesystem::create_directories(blocker + "/inside");
    hud_->removeAllChildren();
    ZirirAziza::no_of_stars[1] = 3;
    win(2, 500);
    ASSERT_NE(panel(), nullptr);
    auto* note = dynamic_cast<engine::Label*>(panel()->getChildByName(SaveNote::kName));
    ASSERT_NE(note, nullptr);
    // The end of the message is the system's own text for the error met when the temporary file is
    // opened.
    EXPECT_EQ(note->getString(), "Progress could not be saved: Is a directory");
    std::filesystem::remove_all(blocker);
    reopenSettings();
    // Had the second win reached the disk, the unlock would be 3.
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 2);  // the first win's record stands
}

TEST_F(ResultPageTest, FieldsOfANewerVersionAreWrittenBackAsTheyWere) {
    // A later version with 250 levels: fields 193..250 are no level of this one.
    std::string stars, scores;
    // The values follow from the field number, so each can be checked on its own: field 193 holds
    // 193 % 4 = 1 star and a score of 1193. The scores up to field 192 are 0, which lets 777
    // become the best of level 3.
    for (int n = 1; n <= 250; ++n) {
        stars += (n > 1 ? "," : "") + std::to_string(n % 4);
        scores += (n > 1 ? "," : "") + std::to_string(n > 192 ? 1000 + n : 0);
    }
    // A field this version could not read stays as written, too.
    stars += ", x7";
    settings().setStringForKey("StarValues", stars);
    settings().setStringForKey("BestScores", scores);
    settings().setIntegerForKey("unlockValue", 240);
    // The win writes the whole lists again, so the fields past 192 survive only if loading and
    // saving carry them along.
    IslandPageView::loadProgress();
    ZirirAziza::no_of_stars[2] = 3;
    win(3, 777);
    reopenSettings();
    const std::string storedStars = settings().getStringForKey("StarValues");
    const std::string storedScores = settings().getStringForKey("BestScores");
    // 250 numbered fields and the unreadable one make 251, so 250 commas.
    EXPECT_EQ(std::count(storedStars.begin(), storedStars.end(), ','), 250);
    EXPECT_EQ(field(storedStars, 3), "3");
    EXPECT_EQ(field(storedScores, 3), "777");
    for (size_t n = 193; n <= 250; ++n) {
        EXPECT_EQ(field(storedStars, n), std::to_string(n % 4)) << n;
        EXPECT_EQ(field(storedScores, n), std::to_string(1000 + n)) << n;
    }
    // The blank after the comma belongs to the field and must come back too.
    EXPECT_EQ(field(storedStars, 251), " x7");
    // Level 3 is far below the unlock of 240, so its win must not lower that number, even though
    // 240 lies beyond this version's tables.
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 240);
}

// The real level end of level 150, from the goal reached to the win panel.
class WinFlowTest : public playtest::HudSceneFixture {
protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        if (IsSkipped()) return;
        // Settings are cleared and opened in a directory of this test's own, so the win reads and
        // writes only there.
        engine::UserSettings::getInstance().clear();
        engine::UserSettings::getInstance().open(dataDir_.string());
    }
    void TearDown() override {
        engine::UserSettings::getInstance().clear();
        // The unlock number is static and would otherwise carry 151 into whichever test runs next.
        IslandPageView::unlockLevelNumber = 1;
        HudSceneFixture::TearDown();
    }
    testsupport::TempDir dataDir_{"bonbon-winflow-"};
};

TEST_F(WinFlowTest, AWinOfLevel150StoresItsStarsAndScoreInField150) {
    auto& settings = engine::UserSettings::getInstance();
    // A damaged record: 99 stars would outlast any win and be written back as they are.
    std::vector<int> damaged(ZirirAziza::kProgressLevels, 0);
    damaged[149] = 99;
    settings.setStringForKey("StarValues",
                             ResultPage::starValueToString(damaged.data(), ZirirAziza::kProgressLevels));
    settings.setIntegerForKey("unlockValue", 150);
    IslandPageView::loadProgress();
    // Loading turns the impossible 99 into 0, which leaves room for the win to record its 3 stars.
    EXPECT_EQ(ZirirAziza::no_of_stars[149], 0);

    // The scene and the panel each keep a level number of their own; both must say 150 for the win
    // to land in the right field.
    GameScene::currentLevelNumber = 150;
    ResultPage::currentLevelNo = 150;
    LevelReadFromJson::moves = 1;
    build();
    ASSERT_TRUE(ready_);
    skipOpeningPanel();
    // No colour appears three times in a line: rows repeat 1234 or 3412 and each column alternates
    // between two colours. The board therefore starts without a match of its own.
    draw({"12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412"});
    useHost(true);
    scene_->score = LevelReadFromJson::target;
    scene_->updateScoreProgress();  // as the removal that reached the goal does
    scene_->check_level_completed_or_not();
    // Waits in half-second steps until a panel shows, for at most 20 s, since the level end takes
    // its own time before it opens one.
    for (int i = 0; i < 40 && resultPanels() == 0; ++i) stepSeconds(0.5f);
    ASSERT_TRUE(winPanelShown());
    // The score may grow past the target before the panel opens, so the best is checked as at
    // least the target and then used as the reference for the stored value.
    const int best = ZirirAziza::bestScores[149];
    EXPECT_GE(best, LevelReadFromJson::target);
    EXPECT_EQ(ZirirAziza::no_of_stars[149], 3);

    settings.clear();
    settings.open(dataDir_.string());  // what reached the disk
    const std::string stars = settings.getStringForKey("StarValues");
    const std::string scores = settings.getStringForKey("BestScores");
    EXPECT_EQ(std::count(stars.begin(), stars.end(), ','), 191);
    EXPECT_EQ(field(stars, 150), "3");
    // The neighbouring field must stay 0, which would catch a record written one place off.
    EXPECT_EQ(field(stars, 149), "0");
    EXPECT_EQ(field(scores, 150), std::to_string(best));
    EXPECT_EQ(settings.getIntegerForKey("unlockValue"), 151);

    // The next run's world map reads it back.
    ZirirAziza::no_of_stars.fill(0);
    ZirirAziza::bestScores.fill(0);
    // Both tables are zero at this point, so the stars and the best score below can only come from
    // the stored lists.
    IslandPageView::loadProgress();
    EXPECT_EQ(ZirirAziza::no_of_stars[149], 3);
    EXPECT_EQ(ZirirAziza::bestScores[149], best);
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 151);
}

TEST_F(ResultPageTest, DrawStarShowsTheLevelsStars) {
    // One to three stars are drawn as given; 4 and -1 are out of range and draw none, not a
    // clipped number.
    struct Case {
        int stars;
        size_t shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        ZirirAziza::no_of_stars[6] = c.stars;
        // The unlock is above level 7, so these wins count as wins of an older level.
        IslandPageView::unlockLevelNumber = 20;
        win(7, 100);
        EXPECT_EQ(starsShown(), c.shown) << c.stars << " stars";
        hud_->removeAllChildren();
    }
    ZirirAziza::no_of_stars[6] = 1;
    win(7, 100);
    engine::Node* frame = panel()->getChildByName("targetwinpanel");
    // A single star takes the left place, at 0.35 of the frame's width and 0.6 of its height.
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    const engine::Node* left = frame->getChildren().front().get();
    EXPECT_FLOAT_EQ(left->getPositionX(), frame->getContentSize().width * 0.35f);
    EXPECT_FLOAT_EQ(left->getPositionY(), frame->getContentSize().height * 0.6f);
    EXPECT_FLOAT_EQ(left->getScale(), 0.7f);
    // The frame is invisible, its stars are not.
    EXPECT_EQ(frame->getOpacity(), 0);
    // The stars keep full displayed opacity under a frame of opacity 0, so the frame must not pass
    // its opacity on to its children.
    EXPECT_EQ(left->getDisplayedOpacity(), 255);
}

TEST_F(ResultPageTest, WinEntranceTimingSoundAndInput) {
    engine::Audio::getInstance().playBackgroundMusic(MainPage::kMusic);
    events().setEnabled(false);  // as the level end leaves it
    win(1, 10);
    EXPECT_TRUE(engine::Audio::getInstance().isMusicPaused());
    // The steps add up to 0.95, 1.05, 2.55 and 2.75 s. Backdrop and sound arrive between the first
    // two, and touches are accepted again between the last two, which is why other tests wait 2.8
    // s before they tap a button.
    stepSeconds(0.95f);
    EXPECT_EQ(hud_->getChildByName("backScreen"), nullptr);
    EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), 0);
    stepSeconds(0.1f);
    ASSERT_NE(hud_->getChildByName("backScreen"), nullptr);
    EXPECT_EQ(hud_->getChildByName("backScreen")->getLocalZOrder(), 3);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/level_won.ogg");
    stepSeconds(1.5f);  // 2.55 s: entrance over, the pause after it not yet
    EXPECT_FALSE(events().isEnabled());
    EXPECT_NEAR(panel()->getScaleX(), 0.9f, 1e-4);
    stepSeconds(0.2f);
    EXPECT_TRUE(events().isEnabled());
    // At rest its content sits where it was placed: the panel's lower-left at (0, 0).
    const engine::Vec2 corner = panel()->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 centre =
        screenstest::find("targetwinpanel")->getParent()->convertToWorldSpace(engine::Vec2(240, 400));
    EXPECT_NEAR(centre.x, 240, 1e-3);
    EXPECT_NEAR(centre.y, 400, 1e-3);
    // The panel rests at scale 0.9 around the centre, so its left edge lies at 240 - 216 = 24.
    EXPECT_NEAR(corner.x, 240 - 0.9f * 240, 1e-3);

    tapNode(ResultPage::kHomeButton);
    // The tap on the button resumes the music at once, without waiting for the next screen.
    EXPECT_FALSE(engine::Audio::getInstance().isMusicPaused());
}

// Under both panels the quiet loop takes over once the jingle has sounded, not before; a
// panel left before that keeps it from starting, and with the music off it never starts.
TEST_F(ResultPageTest, TheQuietLoopPlaysUnderThePanelAfterItsJingle) {
    auto& audio = engine::Audio::getInstance();
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "win" : "fail");
        hud_->removeAllChildren();
        audio.playBackgroundMusic(SoundSettings::kLevelMusic);
        won ? win(1, 10) : fail(1, 10);
        // At 3.3 s the level track is still the current one, only paused; by 3.6 s the panel track
        // has replaced it and is playing.
        stepSeconds(3.3f);
        EXPECT_EQ(audio.currentMusic(), SoundSettings::kLevelMusic);
        EXPECT_TRUE(audio.isMusicPaused());
        stepSeconds(0.3f);
        EXPECT_EQ(audio.currentMusic(), SoundSettings::kPanelMusic);
        EXPECT_FALSE(audio.isMusicPaused());
    }
    hud_->removeAllChildren();
    audio.playBackgroundMusic(SoundSettings::kLevelMusic);
    win(1, 10);
    // At 2.8 s the buttons work but the quiet loop has not started. Another second leads to 3.8 s,
    // past the time it would have begun, so its absence shows that leaving cancelled it.
    stepSeconds(2.8f);
    tapNode(ResultPage::kHomeButton);
    EXPECT_EQ(audio.lastEffect(), "sound/click.ogg");
    stepSeconds(1.0f);
    EXPECT_NE(audio.currentMusic(), SoundSettings::kPanelMusic);

    hud_->removeAllChildren();
    audio.playBackgroundMusic(SoundSettings::kLevelMusic);
    GameSettings::setMusic(false);
    win(1, 10);
    // 4 s is past the start of the loop as well; with music off the level track stays the current
    // one.
    stepSeconds(4.0f);
    EXPECT_EQ(audio.currentMusic(), SoundSettings::kLevelMusic);
}

TEST_F(ResultPageTest, FailPanelResetsTheNewestLevelsStarsAndStoresNothing) {
    // Level 4 is the newest, so losing it takes its stars back to 0, while level 2 lies below the
    // unlock and keeps its 2.
    IslandPageView::unlockLevelNumber = 4;
    ZirirAziza::no_of_stars[3] = 2;
    ZirirAziza::no_of_stars[1] = 2;
    fail(4, 300);
    EXPECT_EQ(ZirirAziza::no_of_stars[3], 0);
    hud_->removeAllChildren();
    fail(2, 300);  // an older level keeps what the attempt reached
    EXPECT_EQ(ZirirAziza::no_of_stars[1], 2);
    // The change to the stars stays in memory: after reopening, neither key exists at all.
    reopenSettings();
    EXPECT_FALSE(settings().hasKey("StarValues"));
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    EXPECT_EQ(calls("loadIntestial"), 2);

    // The whoops picture comes at once, the backdrop and the sound after a second.
    hud_->removeAllChildren();
    fail(2, 300);
    stepFrames(1);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "");
    EXPECT_NE(screenstest::find("levelfail"), nullptr);
    stepSeconds(1.05f);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/lose.ogg");
    ASSERT_NE(hud_->getChildByName("backScreen"), nullptr);
    // The backdrop of the fail panel sits at order 4, while that of the win panel sits at 3.
    EXPECT_EQ(hud_->getChildByName("backScreen")->getLocalZOrder(), 4);
}

TEST_F(ResultPageTest, SoundOffMeansNoPauseNoEffectsNoResume) {
    engine::Audio::getInstance().playBackgroundMusic(MainPage::kMusic);
    // Sound is switched off before the panel opens, so the opening must leave the running music
    // alone.
    MainPage::soundVolume = false;
    win(1, 10);
    stepSeconds(2.8f);
    EXPECT_FALSE(engine::Audio::getInstance().isMusicPaused());
    engine::Audio::getInstance().pauseBackgroundMusic();  // as the sound switch leaves it
    tapNode(ResultPage::kHomeButton);
    EXPECT_TRUE(engine::Audio::getInstance().isMusicPaused());
    // Resuming by hand works, which shows the track was only paused and that the panel had left it
    // so.
    engine::Audio::getInstance().resumeBackgroundMusic();
    EXPECT_FALSE(engine::Audio::getInstance().isMusicPaused());
    // The count covers the whole test, so neither the win sound nor the button's click may have
    // played.
    EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), 0);
}

// Music switched off in the settings, effects on: the panel's effects play and leaving it
// does not start the music again.
TEST_F(ResultPageTest, MusicOffStaysOffWhileEffectsPlay) {
    auto& audio = engine::Audio::getInstance();
    audio.playBackgroundMusic(MainPage::kMusic);
    GameSettings::setMusic(false);
    // Switching music off must leave the effects flag on, or the win sound expected below could
    // not play.
    ASSERT_TRUE(MainPage::soundVolume);
    win(1, 10);
    stepSeconds(2.8f);
    EXPECT_EQ(audio.lastEffect(), "sound/level_won.ogg");
    tapNode(ResultPage::kHomeButton);
    // 2 s is longer than the 1.8 s an exit takes, so this also covers the screen that follows: it
    // must not start the music either.
    stepSeconds(2.0f);
    EXPECT_TRUE(audio.isMusicPaused());
}

// One way out of a panel: the result, the level, the button pressed and the name of the screen
// expected after it.
struct ExitCase {
    bool won;
    int level;
    const char* button;
    const char* screen;
};

// "Won5_homeButton_MainPage": what the case does, in test listings and failures.
std::string caseName(const ExitCase& c) {
    return std::string(c.won ? "Won" : "Lost") + std::to_string(c.level) + "_" + c.button + "_" + c.screen;
}
// googletest finds this overload by the argument's namespace and prints the readable name instead
// of the bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << caseName(c); }

// The base fixture is already a googletest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResultPageExitTest : public ResultPageTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ResultPageExitTest, ButtonsLeadToTheirScreens) {
    const ExitCase& c = GetParam();
    // All levels in the cases are below 100, so no win here moves the unlock.
    IslandPageView::unlockLevelNumber = 100;
    // Starts at a value other than 0, so the final check proves that the exit resets it.
    LevelReadFromJson::drawing_Gap = 3;
    if (c.won)
        win(c.level, 10);
    else
        fail(c.level, 10);
    stepSeconds(2.8f);
    engine::Button* b = dynamic_cast<engine::Button*>(panel()->getChildByName(c.button));
    ASSERT_NE(b, nullptr);
    tapNode(c.button);
    EXPECT_FALSE(b->isEnabled());  // a second press cannot start the exit again
    // The exit takes between 1.6 and 1.8 s: at the first check no named screen is up yet, at the
    // second the new one is.
    stepSeconds(1.6f);
    EXPECT_EQ(screen(), "");
    stepSeconds(0.2f);
    EXPECT_EQ(screen(), c.screen);
    EXPECT_EQ(LevelReadFromJson::drawing_Gap, 0);
}

// Next after level 5 opens the level page, but after 48 and 96 the island page. Retry after losing
// level 48 goes to the level page.
INSTANTIATE_TEST_SUITE_P(Destinations, ResultPageExitTest,
                         ::testing::Values(ExitCase{true, 5, ResultPage::kHomeButton, "MainPage"},
                                           ExitCase{true, 5, ResultPage::kNextButton, "LevelPageView"},
                                           ExitCase{true, 48, ResultPage::kNextButton, "IslandPageView"},
                                           ExitCase{true, 96, ResultPage::kNextButton, "IslandPageView"},
                                           ExitCase{false, 5, ResultPage::kHomeButton, "MainPage"},
                                           ExitCase{false, 48, ResultPage::kRetryButton, "LevelPageView"}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return caseName(info.param); });

TEST_F(ResultPageTest, AnExitAsksForAnInterstitialOnADrawOfOne) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        engine::Random::shared().seed(seed);
        // The first draw after seeding predicts what the exit will draw: 0 means no showIntestial
        // call, 1 means one.
        const int draw = engine::Random::shared().range(0, 1);
        // The exit of the previous round has put another screen in place, so the test's own scene
        // must be shown again.
        show(root_);
        hud_->removeAllChildren();
        // The call counter keeps running over all seeds, so only the difference belongs to this
        // round.
        const int before = calls("showIntestial");
        fail(5, 10);
        stepSeconds(2.8f);
        // Seeding again just before the tap puts the generator back where the prediction was made,
        // whatever numbers the panel used while coming in.
        engine::Random::shared().seed(seed);
        tapNode(ResultPage::kHomeButton);
        stepSeconds(1.8f);
        EXPECT_EQ(calls("showIntestial") - before, draw) << "seed " << seed;
    }
}

}  // namespace
