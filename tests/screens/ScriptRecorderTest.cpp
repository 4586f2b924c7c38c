// Writes the input scripts under tests/fixtures/scripts/ that play level 1 to its win or
// fail panel, for screenshots and replays. Not a check: run it by hand when the level or
// the turn engine changes,
//   BONBON_RECORD_DIR=tests/fixtures/scripts build/tests/bonbon_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*ScriptRecorder*'
// It launches the real app headless with --seed 5, taps through the menus and makes the
// first swap it finds that passes the board's own run test, each once the board is idle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ScreensFixture.h"
#include "board/Utility.h"
#include "play/GameScene.h"

using namespace screenstest;

namespace {

constexpr uint64_t kSeed = 5;

class ScriptRecorder : public AppFixture {
protected:
    void event(const char* kind, engine::Vec2 p) {
        script_ += std::to_string(app_->frame()) + " " + kind + " " + number(p.x) + " " + number(p.y) + "\n";
        if (std::string(kind) == "tap") tap(p);
        if (std::string(kind) == "down") events().touchBegan(0, p);
        if (std::string(kind) == "move") events().touchMoved(0, p);
        if (std::string(kind) == "up") events().touchEnded(0, p);
    }
    static std::string number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v);
        return text;
    }
    static GameScene* level() {
        auto* host = dynamic_cast<Controller*>(StateDump::runningScreen());
        return host ? host->scene.get() : nullptr;
    }
    static bool idle() {
        GameScene* scene = level();
        // The tutorial's arrows keep the settle loop busy until the first move.
        if (!scene || !events().isEnabled() || Utility::fill_Matrix || !Utility::all_CandyMatches.empty())
            return false;
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            if (child->getNumberOfRunningActions() > 0 && child.get() != scene->tutorialArrows &&
                child.get() != scene->tutorialArrowB)
                return false;
        return true;
    }
    static int colour(int r, int c) {
        const Candy* p = GameScene::candy_List[static_cast<size_t>(r * 8 + c)].get();
        return p && p->sprite && GameScene::tileAtColumn(r, c) > 0 ? p->candyType : 0;
    }
    // Exchanges the two colours for a moment to ask the board whether a run forms.
    static bool makesRun(int r, int c, int r2, int c2) {
        Candy* p = GameScene::candy_List[static_cast<size_t>(r * 8 + c)].get();
        Candy* q = GameScene::candy_List[static_cast<size_t>(r2 * 8 + c2)].get();
        std::swap(p->candyType, q->candyType);
        const bool run = Utility::has_ChainatColumnRow(r, c, p->candyType) ||
                         Utility::has_ChainatColumnRow(r2, c2, q->candyType);
        std::swap(p->candyType, q->candyType);
        return run;
    }
    // A swap of (r, c) with its upper or right neighbour that makes a run, from the bottom;
    // with a colour to `avoid`, from the top and moving that colour only when nothing else goes.
    bool findSwap(int avoid, int* row, int* column, bool* up) {
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 8; ++i)
                for (int c = 0; c < 8; ++c)
                    for (bool vertical : {true, false}) {
                        // A losing game plays at the top, where fewer cascades follow.
                        const int r = avoid ? 7 - i : i;
                        const int r2 = vertical ? r + 1 : r, c2 = vertical ? c : c + 1;
                        if (r2 > 7 || c2 > 7) continue;
                        const int a = colour(r, c), b = colour(r2, c2);
                        if (a < 1 || a > 5 || b < 1 || b > 5 || a == b) continue;
                        if (pass == 0 && (a == avoid || b == avoid)) continue;
                        if (!makesRun(r, c, r2, c2)) continue;
                        *row = r;
                        *column = c;
                        *up = vertical;
                        return true;
                    }
        return false;
    }

    // Plays level 1 until a result panel shows; returns the frame to stop at.
    int64_t play(int avoid) {
        launch(0);
        engine::Random::shared().seed(kSeed);
        EXPECT_TRUE(reach("MainPage"));
        frames(10);
        event("tap", {240, 320});
        EXPECT_TRUE(reach("IslandPageView"));
        frames(10);
        event("tap", {240, 400});
        EXPECT_TRUE(reach("LevelPageView"));
        frames(10);
        event("tap", {76.3f, 582.5f});
        for (int i = 0; i < 60 * 600 && !find(ResultPage::kPanelName); ++i) {
            frames(1);
            int r, c;
            bool up;
            if (!idle() || !findSwap(avoid, &r, &c, &up)) continue;
            const engine::Vec2 from = Utility::get_X_and_Y(r, c);
            event("down", from);
            event("move", from + (up ? engine::Vec2(0, 40) : engine::Vec2(40, 0)));
            event("up", from + (up ? engine::Vec2(0, 40) : engine::Vec2(40, 0)));
            frames(30);
        }
        EXPECT_NE(find(ResultPage::kPanelName), nullptr) << screen() << " moves " << LevelReadFromJson::moves;
        frames(200);  // the entrance
        return app_->frame();
    }
    void save(const std::string& name, int64_t frames) {
        const char* dir = std::getenv("BONBON_RECORD_DIR");
        ASSERT_NE(dir, nullptr) << "set BONBON_RECORD_DIR";
        std::ofstream out(std::string(dir) + "/" + name);
        out << "# Level 1 from launch with --seed " << kSeed << " --no-ads; stop with --frames " << frames
            << "\n"
            << script_;
    }
    std::string script_;
};

TEST_F(ScriptRecorder, DISABLED_WinLevelOne) {
    const int64_t end = play(0);
    EXPECT_EQ(find("levelfail"), nullptr);
    save("win-level1.txt", end);
}

TEST_F(ScriptRecorder, DISABLED_FailLevelOne) {
    host_->setVideoAvailable(false);
    const int64_t end = play(2);  // level 1 collects colour 2: leave it alone
    EXPECT_NE(find("levelfail"), nullptr);
    save("fail-level1.txt", end);
}

}  // namespace
