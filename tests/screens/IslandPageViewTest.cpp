#include "screens/IslandPageView.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ScreensFixture.h"
#include "platform/engine/PageView.h"

using namespace screenstest;

namespace {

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
        ZirirAziza::no_of_stars.fill(9);
        IslandPageView::stringtoarrayforstars(c.text);
        for (size_t i = 0; i < c.expectedHead.size(); ++i)
            EXPECT_EQ(ZirirAziza::no_of_stars[i], c.expectedHead[i]) << '"' << c.text << "\" entry " << i;
        EXPECT_EQ(ZirirAziza::no_of_stars[99], 9) << c.text;
    }
    ZirirAziza::no_of_stars.fill(0);
}

TEST(ValueListReader, TakesTheFirst100FieldsOf120) {
    std::string text;
    for (int i = 1; i <= 120; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    ZirirAziza::bestScores.fill(0);
    IslandPageView::stringtoarrayforscores(text);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ZirirAziza::bestScores[static_cast<size_t>(i)], i + 1);
    ZirirAziza::bestScores.fill(0);
}

TEST(OpenWorld, FollowsTheUnlockNumber) {
    const std::pair<int, int> cases[] = {{1, 0},   {47, 0},  {48, 0},  {49, 1},  {96, 1},   {97, 2},
                                         {144, 2}, {145, 3}, {192, 3}, {193, 3}, {1000, 3}, {0, 0}};
    for (auto [unlock, world] : cases) EXPECT_EQ(IslandPageView::openWorldFor(unlock), world) << unlock;
}

class IslandPageViewTest : public ScreensFixture {
protected:
    engine::PageView* view() { return dynamic_cast<engine::PageView*>(find(IslandPageView::kPageViewName)); }
    bool clouded(int world) { return view()->getPage(static_cast<size_t>(world))->getChildByName("cloud") != nullptr; }
};

TEST_F(IslandPageViewTest, FreshInstallOpensWorldZeroOnly) {
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    EXPECT_EQ(IslandPageView::isLandOpenValue, 0);
    ASSERT_NE(view(), nullptr);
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
    EXPECT_EQ(view()->getCurrentPageIndex(), 1);
    EXPECT_FALSE(clouded(1));
    EXPECT_TRUE(clouded(2));
}

TEST_F(IslandPageViewTest, ADamagedUnlockNumberStillOpensLevelOne) {
    settings().setIntegerForKey("unlockValue", -3);
    show(IslandPageView::createScene());
    EXPECT_EQ(IslandPageView::unlockLevelNumber, 1);
    EXPECT_EQ(view()->getCurrentPageIndex(), 0);
}

TEST_F(IslandPageViewTest, World3StaysCloudedUpTo144) {
    settings().setIntegerForKey("unlockValue", 144);
    show(IslandPageView::createScene());
    EXPECT_TRUE(clouded(3));
    EXPECT_EQ(view()->getCurrentPageIndex(), 2);
}

TEST_F(IslandPageViewTest, OnlyAnOpenWorldLeadsToItsLevelPage) {
    settings().setIntegerForKey("unlockValue", 60);
    show(IslandPageView::createScene());
    auto* map = dynamic_cast<IslandPageView*>(StateDump::runningScreen());
    ASSERT_NE(map, nullptr);
    map->onWorldPressed(2);
    stepSeconds(0.5f);
    EXPECT_EQ(screen(), "IslandPageView");
    EXPECT_EQ(IslandPageView::levelNumberOpenValue, 0);

    view()->setCurrentPageIndex(1);
    stepFrames(1);
    tapNode("world1");
    EXPECT_TRUE(waitForScreen("LevelPageView", 30));
    EXPECT_EQ(IslandPageView::levelNumberOpenValue, 48);
}

TEST_F(IslandPageViewTest, BackKeyLeadsToTheTitleScreen) {
    show(IslandPageView::createScene());
    backKey();
    stepSeconds(0.9f);
    EXPECT_TRUE(engine::Director::getInstance().isInTransition());  // a 1 s fade
    stepSeconds(0.15f);
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
    EXPECT_EQ(screen(), "MainPage");
    EXPECT_EQ(calls("closeApp"), 0);
}

}  // namespace
