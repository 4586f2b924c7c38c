/*
 * Checks how the world map turns the stored progress into tables in memory and into four pages,
 * one for a world. The plain tests call the list readers and the unlock rule directly, with no
 * scene. The fixture tests write the settings first and then build the scene, because building it
 * is what reads them; after that they look at the current page, the clouds and the static unlock
 * values. The statics and the ZirirAziza tables outlive a scene, so the plain tests that fill the
 * tables set them back to 0 at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "ScreensFixture.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Label.h"
#include "platform/engine/PageView.h"
#include "screens/IslandPageView.h"

using namespace screenstest;

namespace {

// An empty field between two commas counts as a place but leaves the old value there: in the
// fourth text the fields are 12a, 7, x, nothing, -4, so entry 3 keeps its 9 and -4 still lands in
// entry 4. A comma at the very end starts no new field. Text that is no number reads as 0, and
// digits are taken up to the first character that does not fit, so 0x1 reads as 0.
TEST(ValueListReader, ReadsPiecesInOrderAndKeepsTheRest) {
    struct Case {
        const char* text;
        std::vector<int> expectedHead;  // entries 0.. ; the rest must keep 9
    } cases[] = {
        {"", {9, 9}},
        {"3,2", {3, 2, 9}},
        {"1,2,", {1, 2, 9}},
        {"12a, 7,x,,-4,+3,  ,5", {12, 7, 0, 9, -4, 3, 0, 5, 9}},
        {"-,--1,0x1", {0, 0, 0, 9}},
        {"99999999999,-99999999999", {INT_MAX, INT_MIN, 9}},
    };
    for (const Case& c : cases) {
        // The 9 marks an entry the reader has not written, which a fill of 0 could not tell from a
        // field that read as 0.
        ZirirAziza::bestScores.fill(9);
        IslandPageView::stringtoarrayforscores(c.text);
        for (size_t i = 0; i < c.expectedHead.size(); ++i) {
            // A best score below 0 is no score.
            const int expected = c.expectedHead[i] < 0 ? 0 : c.expectedHead[i];
            EXPECT_EQ(ZirirAziza::bestScores[i], expected) << '"' << c.text << "\" entry " << i;
        }
        // No list here reaches the last entry, so a change there would mean the reader wrote past
        // the fields it was given.
        EXPECT_EQ(ZirirAziza::bestScores.back(), 9) << c.text;
    }
    ZirirAziza::bestScores.fill(0);
}

TEST(ValueListReader, StarsOutside0To3ReadAs0) {
    // The fill of 2 separates two outcomes: a value out of range is stored as 0, while the empty
    // field at entry 7 and the places after the list keep the 2.
    ZirirAziza::no_of_stars.fill(2);
    IslandPageView::stringtoarrayforstars("0,1,2,3,4,99,-1,,3x,99999999999");
    const std::vector<int> expected = {0, 1, 2, 3, 0, 0, 0, 2, 3, 0, 2};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ZirirAziza::no_of_stars[i], expected[i]) << "entry " << i;
    ZirirAziza::no_of_stars.fill(0);
}

TEST(ValueListReader, FillsEveryLevelsEntryAndIgnoresFieldsPastTheLast) {
    std::string text;
    // The text has eight fields more than the table has entries. Fields 193 to 200 must be
    // dropped, and entry 191 must end up with 192.
    for (int i = 1; i <= 200; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    ZirirAziza::bestScores.fill(0);
    IslandPageView::stringtoarrayforscores(text);
    // The size is asserted first because the loop below indexes up to 191.
    ASSERT_EQ(ZirirAziza::bestScores.size(), 192u);
    for (int i = 0; i < 192; ++i) ASSERT_EQ(ZirirAziza::bestScores[static_cast<size_t>(i)], i + 1);
    ZirirAziza::bestScores.fill(0);
}

// A world has 48 levels, so the result matches (unlock - 1) / 48 held between 0 and 3: 48 gives 47
// / 48 = 0, 49 gives 1, and 193 would give 4 but stays at 3.
TEST(OpenWorld, FollowsTheUnlockNumber) {
    const std::pair<int, int> cases[] = {{1, 0},   {47, 0},  {48, 0},  {49, 1},  {96, 1},   {97, 2},
                                         {144, 2}, {145, 3}, {192, 3}, {193, 3}, {1000, 3}, {0, 0}};
    for (auto [unlock, world] : cases) EXPECT_EQ(IslandPageView::openWorldFor(unlock), world) << unlock;
}

class IslandPageViewTest : public ScreensFixture {
protected:
    engine::PageView* view() { return dynamic_cast<engine::PageView*>(find(IslandPageView::kPageViewName)); }
    // A closed world is known by a child named "cloud" on its page. The scene must be showing and
    // the world must be 0 to 3, since the pointers are used unchecked.
    bool clouded(int world) {
        return view()->getPage(static_cast<size_t>(world))->getChildByName("cloud") != nullptr;
    }
};

TEST_F(IslandPageViewTest, FreshInstallOpensWorldZeroOnly) {
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    EXPECT_EQ(IslandPageView::isLandOpenValue, 0);
    ASSERT_NE(view(), nullptr);
    // Asserted, not just expected, because the cloud checks below ask for pages 1 to 3.
    ASSERT_EQ(view()->getPageCount(), 4u);
    EXPECT_EQ(view()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(clouded(0));
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(clouded(k)) << k;
}

TEST_F(IslandPageViewTest, BuildingTheMapReloadsTheStoredRecord) {
    settings().setIntegerForKey("unlockValue", 49);
    settings().setStringForKey("StarValues", "3,2,1");
    settings().setStringForKey("BestScores", "100,200");
    ZirirAziza::no_of_stars[3] = 2;  // memory only: a stored list of three fields keeps it
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 49);
    EXPECT_EQ(ZirirAziza::no_of_stars[0], 3);
    EXPECT_EQ(ZirirAziza::no_of_stars[2], 1);
    EXPECT_EQ(ZirirAziza::no_of_stars[3], 2);
    EXPECT_EQ(ZirirAziza::bestScores[1], 200);
    // Unlock number 49 is the first level of world 1, so the map opens there and not at world 0.
    EXPECT_EQ(view()->getCurrentPageIndex(), 1);
    EXPECT_FALSE(clouded(1));
    EXPECT_TRUE(clouded(2));
}

// A record written when the tables held 100 levels.
TEST_F(IslandPageViewTest, ARecordOf100FieldsStillLoads) {
    std::vector<int> stars(100, 1), scores(100, 0);
    stars[99] = 3;
    stars[0] = 4;  // damaged: survived 3-star wins before
    for (size_t i = 0; i < 100; ++i) scores[i] = 1000 + static_cast<int>(i);
    settings().setIntegerForKey("unlockValue", 101);
    settings().setStringForKey("StarValues", ResultPage::starValueToString(stars.data(), 100));
    settings().setStringForKey("BestScores", ResultPage::starValueToString(scores.data(), 100));
    // The flush comes before the reopening so that the saved text is there for the new settings
    // object to read.
    ASSERT_TRUE(settings().flush());
    reopenSettings();
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 101);
    // (101 - 1) / 48 = 2, so worlds 0 to 2 are open.
    EXPECT_EQ(IslandPageView::isLandOpenValue, 2);
    EXPECT_EQ(ZirirAziza::no_of_stars[0], 0);
    EXPECT_EQ(ZirirAziza::no_of_stars[1], 1);
    EXPECT_EQ(ZirirAziza::no_of_stars[99], 3);
    EXPECT_EQ(ZirirAziza::bestScores[99], 1099);
    // The stored lists end at field 100, so the entries after it keep the 0 they held before the
    // scene was built.
    for (size_t i = 100; i < 192; ++i) {
        EXPECT_EQ(ZirirAziza::no_of_stars[i], 0) << i;
        EXPECT_EQ(ZirirAziza::bestScores[i], 0) << i;
    }
}

// A record of 192 fields: each level's stars and best score stay at its own place, and the
// record written back is the one read.
TEST_F(IslandPageViewTest, ARecordOf192FieldsKeepsEachLevelInItsPlace) {
    std::vector<int> stars(192), scores(192);
    for (size_t i = 0; i < 192; ++i) {
        // The stars run 0, 3, 2, 1 and repeat, so neighbours always differ and a shift by one
        // place shows. The scores are unique, which also catches larger shifts.
        stars[i] = static_cast<int>(i * 7 % 4);
        scores[i] = 5000 + static_cast<int>(i);
    }
    const std::string starText = ResultPage::starValueToString(stars.data(), 192);
    const std::string scoreText = ResultPage::starValueToString(scores.data(), 192);
    settings().setIntegerForKey("unlockValue", 192);
    settings().setStringForKey("StarValues", starText);
    settings().setStringForKey("BestScores", scoreText);
    ASSERT_TRUE(settings().flush());
    reopenSettings();
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 192);
    for (size_t i = 0; i < 192; ++i) {
        EXPECT_EQ(ZirirAziza::no_of_stars[i], stars[i]) << "level " << i + 1;
        EXPECT_EQ(ZirirAziza::bestScores[i], scores[i]) << "level " << i + 1;
    }
    EXPECT_EQ(ResultPage::starValueToString(ZirirAziza::no_of_stars.data(), 192), starText);
    EXPECT_EQ(ResultPage::starValueToString(ZirirAziza::bestScores.data(), 192), scoreText);
}

TEST_F(IslandPageViewTest, ADamagedUnlockNumberStillOpensLevelOne) {
    settings().setIntegerForKey("unlockValue", -3);
    show(IslandPageView::createScene());
    // A stored number below 1 is raised to 1; otherwise not even the first level could be played.
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    EXPECT_EQ(view()->getCurrentPageIndex(), 0);
}

TEST_F(IslandPageViewTest, World3StaysCloudedUpTo144) {
    // 144 is the last level of world 2; world 3 opens with 145.
    settings().setIntegerForKey("unlockValue", 144);
    show(IslandPageView::createScene());
    EXPECT_TRUE(clouded(3));
    EXPECT_EQ(view()->getCurrentPageIndex(), 2);
}

TEST_F(IslandPageViewTest, ATapOnACloudedWorldShakesItAndSaysWhatOpensIt) {
    settings().setIntegerForKey("unlockValue", 60);
    show(IslandPageView::createScene());
    // With 60 unlocked the map opens at world 1, so world 2 has to be turned to before a tap can
    // land on its button.
    view()->setCurrentPageIndex(2);
    stepFrames(1);
    engine::Button* world = button("world2");
    ASSERT_NE(world, nullptr);
    const engine::Vec2 rest = world->getPosition();
    tapNode("world2");
    // The largest offset over six frames is kept, since a single frame may catch the button as it
    // swings through its resting place.
    float widest = 0;
    for (int i = 0; i < 6; ++i) {
        stepFrames(1);
        widest = std::max(widest, std::abs(world->getPositionX() - rest.x));
    }
    EXPECT_GT(widest, 2.0f);
    stepSeconds(0.5f);
    // The comparison is exact: a shake that ended slightly off would let the button drift with
    // repeated taps.
    EXPECT_EQ(world->getPosition(), rest);
    auto* note = dynamic_cast<engine::Label*>(find(IslandPageView::kMessageName));
    ASSERT_NE(note, nullptr);
    // World 2 holds levels 97 to 144, so the win that opens it is that of level 96.
    EXPECT_EQ(note->getString(), "Win level 96 to open this world");
    EXPECT_EQ(screen(), "IslandPageView");
    EXPECT_EQ(IslandPageView::levelNumberOpenValue, 0);
}

TEST_F(IslandPageViewTest, OnlyAnOpenWorldLeadsToItsLevelPage) {
    settings().setIntegerForKey("unlockValue", 60);
    show(IslandPageView::createScene());
    auto* map = dynamic_cast<IslandPageView*>(StateDump::runningScreen());
    ASSERT_NE(map, nullptr);
    engine::Audio::getInstance().resetRecord();
    // The handler is called directly because world 2 is not the page in view. The refusal must
    // come from the handler itself, not from the button being out of reach.
    map->onWorldPressed(2);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/locked.ogg");
    stepSeconds(0.5f);
    EXPECT_EQ(screen(), "IslandPageView");
    EXPECT_EQ(IslandPageView::levelNumberOpenValue, 0);

    view()->setCurrentPageIndex(1);
    stepFrames(1);
    tapNode("world1");
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/click.ogg");
    EXPECT_TRUE(waitForScreen("LevelPageView", 30));
    // The value is the number of levels before the world, 48 * 1, so its page starts at level 49.
    EXPECT_EQ(IslandPageView::levelNumberOpenValue, 48);
}

TEST_F(IslandPageViewTest, BackKeyLeadsToTheTitleScreen) {
    show(IslandPageView::createScene());
    backKey();
    stepSeconds(0.9f);
    EXPECT_TRUE(engine::Director::getInstance().isInTransition());  // a 1 s fade
    // 0.9 + 0.15 = 1.05 seconds, just past the end of the fade.
    stepSeconds(0.15f);
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
    EXPECT_EQ(screen(), "MainPage");
    EXPECT_EQ(calls("closeApp"), 0);
}

}  // namespace
