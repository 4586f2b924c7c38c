// What a touch looks like, drawn through GL on the offscreen driver: a held button changes
// its pixels, and a held piece still shows its own colours (lifted, with a glow) instead of
// the saturated silhouette its additive glow alone draws.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/OffscreenGame.h"
#include "../support/VirtualClock.h"
#include "app/StateDump.h"
#include "board/Utility.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "play/Controller.h"
#include "play/GameScene.h"
#include "play/PlayFeel.h"
#include "screens/GameApplication.h"

namespace {

using testsupport::events;
using testsupport::Shot;

// Mean colour of the square of `half` pixels about a design point (480 wide, y up).
std::array<double, 3> meanAround(const Shot& shot, engine::Vec2 p, int half) {
    const float scale = static_cast<float>(shot.width) / 480.0f;
    const int cx = static_cast<int>(p.x * scale), cy = shot.height - 1 - static_cast<int>(p.y * scale);
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4;
            for (size_t c = 0; c < 3; ++c) sum[c] += shot.pixels[i + c];
            ++n;
        }
    for (double& v : sum) v /= n ? n : 1;
    return sum;
}

double farthest(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
    return most;
}

class FeelDrawTest : public testsupport::OffscreenGameTest {
protected:
    FeelDrawTest() : OffscreenGameTest("bonbon-feeldraw-") {}
    bool reach(const std::string& name, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (StateDump::screenName(StateDump::runningScreen()) == name &&
                !engine::Director::getInstance().isInTransition())
                return true;
            app_->stepFrame();
        }
        return false;
    }
};

TEST_F(FeelDrawTest, HeldButtonsChangeTheirPixelsAndLookTheSameOnceLetGo) {
    if (!start(0)) GTEST_SKIP() << "no GL context";
    ASSERT_TRUE(reach("MainPage"));
    step(2);
    const Shot still = testsupport::drawShot();
    const engine::Vec2 play(240, 0.4f * engine::Director::getInstance().getVisibleSize().height);
    events().touchBegan(0, play);
    step(1);
    const Shot held = testsupport::drawShot();
    EXPECT_GT(testsupport::differingPixels(still, held), 1000u);
    // Let go away from the button: no click, and the button looks as before.
    events().touchMoved(0, engine::Vec2(20, 20));
    events().touchEnded(0, engine::Vec2(20, 20));
    step(1);
    EXPECT_EQ(testsupport::differingPixels(still, testsupport::drawShot()), 0u);
    EXPECT_EQ(StateDump::screenName(StateDump::runningScreen()), "MainPage");

    // A world, whose pressed picture is its normal one, answers too.
    events().touchBegan(0, play);
    events().touchEnded(0, play);
    ASSERT_TRUE(reach("IslandPageView"));
    step(2);
    const Shot map = testsupport::drawShot();
    const engine::Size centre = engine::Director::getInstance().getVisibleSize() * 0.5f;
    events().touchBegan(0, engine::Vec2(centre.width, centre.height));
    step(1);
    EXPECT_GT(testsupport::differingPixels(map, testsupport::drawShot()), 1000u);
}

TEST_F(FeelDrawTest, AHeldPieceKeepsItsColoursLiftedOverItsGlow) {
    if (!start(5)) GTEST_SKIP() << "no GL context";
    ASSERT_TRUE(reach("Controller"));
    step(300);  // the opening target panel has gone
    const engine::Vec2 cell = Utility::get_X_and_Y(3, 2);
    const Shot still = testsupport::drawShot();
    events().touchBegan(0, cell);
    step(1);
    ASSERT_NE(GameScene::touchedRow, nullptr);
    auto* host = dynamic_cast<Controller*>(StateDump::runningScreen());
    ASSERT_TRUE(host && host->scene && host->scene->feel);
    ASSERT_NE(host->scene->feel->lift(), nullptr);
    const Shot held = testsupport::drawShot();
    const auto before = meanAround(still, cell, 6), lifted = meanAround(held, cell, 6);
    EXPECT_LT(farthest(before, lifted), 45.0) << "the held piece keeps its colours";
    EXPECT_GT(testsupport::differingPixels(still, held), 500u) << "and shows that it is held";

    // Without the lift the glow alone saturates the piece: the check above can fail.
    host->scene->feel->layer()->setVisible(false);
    EXPECT_GT(farthest(before, meanAround(testsupport::drawShot(), cell, 6)), 60.0);
    host->scene->feel->layer()->setVisible(true);

    // The first move of the touch ends the glow, and the lift with it.
    events().touchMoved(0, cell + engine::Vec2(2, 0));
    step(1);
    EXPECT_EQ(host->scene->feel->lift(), nullptr);
    events().touchEnded(0, cell + engine::Vec2(2, 0));
}

}  // namespace
