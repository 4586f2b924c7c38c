// The on-screen back button of hosts without a back key: on the world map, a level page and
// a level it leads where the back key does; the title has none, nor has a host with the key.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "play/BackButton.h"

namespace {

using namespace screenstest;

class BackButtonTest : public AppFixture {};

TEST_F(BackButtonTest, LeadsWhereTheBackKeyDoes) {
    backButton_ = true;
    launch();
    ASSERT_TRUE(reach("MainPage"));
    EXPECT_EQ(find(BackButton::kName), nullptr);  // the title keeps the game open
    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    tapNode(BackButton::kName);
    EXPECT_TRUE(reach("MainPage", 200));
    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    tapNode("world0");
    ASSERT_TRUE(reach("LevelPageView"));
    tapNode(BackButton::kName);
    EXPECT_TRUE(reach("IslandPageView", 200));

    launch(1);  // straight into level 1
    ASSERT_TRUE(reach("Controller"));
    // Past the entry and the opening target panel, while the board waits for a move.
    frames(120);
    for (int i = 0; i < 600 && !events().isEnabled(); ++i) frames(1);
    ASSERT_TRUE(events().isEnabled());
    tapNode(BackButton::kName);
    EXPECT_TRUE(reach("LevelPageView", 200));
}

TEST_F(BackButtonTest, NoneWhereTheHostHasABackKey) {
    launch();
    ASSERT_TRUE(reach("MainPage"));
    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    EXPECT_EQ(find(BackButton::kName), nullptr);
    launch(1);
    ASSERT_TRUE(reach("Controller"));
    EXPECT_EQ(find(BackButton::kName), nullptr);
}

}  // namespace
