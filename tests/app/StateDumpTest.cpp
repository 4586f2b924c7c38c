/*
 * Checks the JSON dump of the game's state on menus, inside a level and after a win. The fixture
 * tests drive the app in process, by taps or by a recorded input script with a fixed seed, and
 * build the dump at the current frame. The last test runs the built executable and reads the dump
 * it writes. Replays are compared as whole strings, so any difference in the text fails.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../screens/ScreensFixture.h"
#include "../support/TempDir.h"
#include "app/StateDump.h"
#include "platform/engine/InputScript.h"
#include "play/Controller.h"
#include "play/GameScene.h"

using namespace screenstest;

namespace {

// Expected in a level's dump and absent on the menu screens.
const char* const kLevelKeys[] = {"level", "score", "moves", "board", "stones", "targets", "result"};

// Parse copies strings into the document, so callers may pass a temporary. Empty text is a parse
// error, which is how a file that readFile could not open shows up here.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text.substr(0, 200);
    return doc;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A script that does not parse fails the test with its name and line, and yields no events.
std::vector<engine::ScriptEvent> script(const std::string& name) {
    engine::ScriptError error;
    auto events =
        engine::parseInputScript(readFile(std::string(BONBON_TEST_FIXTURES) + "/scripts/" + name), &error);
    EXPECT_TRUE(events.has_value()) << name << ":" << error.line << ": " << error.message;
    return events ? *events : std::vector<engine::ScriptEvent>{};
}

class StateDumpTest : public AppFixture {
protected:
    // The ASSERT leaves only this helper when progress is missing; the calling test goes on to the
    // next screen.
    void expectMenuDump(const std::string& name) {
        const rapidjson::Document doc = parse(StateDump::build(app_->frame()));
        EXPECT_EQ(std::string(doc["screen"].GetString()), name);
        EXPECT_EQ(doc["frame"].GetInt64(), app_->frame());
        for (const char* key : kLevelKeys) EXPECT_FALSE(doc.HasMember(key)) << name << " has " << key;
        ASSERT_TRUE(doc.HasMember("progress"));
        EXPECT_EQ(doc["progress"]["stars"].Size(), 192u);
        EXPECT_EQ(doc["progress"]["best"].Size(), 192u);
    }
    // Runs the level-1 script from launch with `seed` and returns the dump at `frame`.
    std::string replay(uint64_t seed, int64_t frame) {
        launch(0, script("win-level1.txt"));
        // The generator is shared, so each replay seeds it again; otherwise the second would
        // continue where the first stopped. Seeding after launch makes the stepping below
        // independent of any numbers drawn during launch.
        engine::Random::shared().seed(seed);
        while (app_->frame() < frame) app_->stepFrame();
        return StateDump::build(app_->frame());
    }
};

TEST_F(StateDumpTest, EveryScreenHasProgressAndOnlyALevelHasBoardKeys) {
    launch();
    expectMenuDump("Loading");
    ASSERT_TRUE(reach("MainPage"));
    expectMenuDump("MainPage");
    tap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    expectMenuDump("IslandPageView");
    tapNode("world0");
    ASSERT_TRUE(reach("LevelPageView"));
    expectMenuDump("LevelPageView");
    tapNode("level1");
    ASSERT_TRUE(reach("Controller"));
    frames(5);

    const rapidjson::Document doc = parse(StateDump::build(app_->frame()));
    EXPECT_EQ(std::string(doc["screen"].GetString()), "Controller");
    for (const char* key : kLevelKeys) EXPECT_TRUE(doc.HasMember(key)) << key;
    EXPECT_EQ(doc["level"].GetInt(), 1);
    EXPECT_EQ(doc["moves"].GetInt(), LevelReadFromJson::moves);
    // The board has 16 rows of 8 cells with 3 numbers each, while stones has 8 rows. The size
    // ASSERTs guard the fixed indexes used below.
    ASSERT_EQ(doc["board"].Size(), 16u);
    for (const auto& row : doc["board"].GetArray()) {
        ASSERT_EQ(row.Size(), 8u);
        for (const auto& cell : row.GetArray()) EXPECT_EQ(cell.Size(), 3u);
    }
    // Row 0 first: level 1's bottom-left piece is colour 3 on a plain cell.
    EXPECT_EQ(doc["board"][0][0][0].GetInt(), 3);
    EXPECT_EQ(doc["board"][0][0][2].GetInt(), 1);
    ASSERT_EQ(doc["stones"].Size(), 8u);
    EXPECT_EQ(doc["stones"][7].Size(), 8u);
    ASSERT_EQ(doc["targets"].Size(), 1u);
    EXPECT_EQ(doc["targets"][0]["kind"].GetInt(), 2);
    EXPECT_EQ(doc["targets"][0]["remaining"].GetInt(), 10);
    EXPECT_TRUE(doc["result"].IsNull());
    // The level screen draws something, and batched: far fewer calls than pictures.
    ASSERT_TRUE(doc.HasMember("drawCalls"));
    EXPECT_GT(doc["drawCalls"].GetInt(), 0);
    EXPECT_EQ(doc["drawCalls"].GetInt(), engine::Director::getInstance().lastDrawCalls());
}

TEST_F(StateDumpTest, TheSameSeedAndScriptGiveTheSameDump) {
    const std::string first = replay(5, 900);
    const std::string second = replay(5, 900);
    EXPECT_EQ(first, second);
    // Two dumps taken on the same menu could also be equal, so this confirms the script got into
    // the level.
    EXPECT_NE(first.find("\"screen\":\"Controller\""), std::string::npos);
    EXPECT_NE(replay(6, 900), first);  // the refills follow the seed
}

// The level-1 script wins with moves left; a tap in its move bonus plays the bonus out at
// once. Long after, the dump and the stored record are those of the bonus played in full.
TEST_F(StateDumpTest, ATapDuringTheMoveBonusEndsItWithTheDumpItWouldHaveGiven) {
    struct Outcome {
        std::string dump, stars, best;
        int unlock = 0;
        int64_t panelFrame = -1;
    };
    auto run = [this](bool tap) {
        // Wipes the settings in memory and on disk, so the second run does not start from the
        // stars, best score and unlock of the first.
        settings().clear();
        std::filesystem::remove(dataDir_->path() / "settings.json");
        launch(0, script("win-level1.txt"));
        engine::Random::shared().seed(5);
        Outcome out;
        // Null on any screen but the level. It is looked up after each step because the running
        // screen changes as the script plays.
        auto scene = [] {
            auto* host = dynamic_cast<Controller*>(StateDump::runningScreen());
            return host ? host->scene.get() : nullptr;
        };
        // Both runs stop at the same frame number, which is part of the compared dump; the 40
        // frames stepped below count towards it.
        while (app_->frame() < 5100) {
            app_->stepFrame();
            GameScene* level = scene();
            if (!level) continue;
            if (tap && level->winDecided && !level->winPanelShown && level->moveBonusRunning) {
                // A while into the bonus: conversions and the sweep are under way.
                frames(40);
                // Qualified because the bool parameter tap hides the function. Clearing the
                // parameter afterwards limits the run to one tap.
                screenstest::tap(engine::Vec2(240, 400));
                EXPECT_TRUE(level->winPanelShown) << "the tap hurries the bonus to its panel";
                tap = false;
            }
            if (level->winPanelShown && out.panelFrame < 0) out.panelFrame = app_->frame();
        }
        out.dump = StateDump::build(app_->frame());
        out.stars = settings().getStringForKey("StarValues", "");
        out.best = settings().getStringForKey("BestScores", "");
        out.unlock = settings().getIntegerForKey("unlockValue", 0);
        return out;
    };
    const Outcome played = run(false);
    const Outcome hurried = run(true);
    // A panel that never showed leaves -1, which could pass the comparison below: -1 + 120 is only
    // 119.
    ASSERT_GT(played.panelFrame, 0);
    ASSERT_GT(hurried.panelFrame, 0);
    // With the hurried panel at frame 3000, the other has to appear at 3121 or later.
    EXPECT_LT(hurried.panelFrame + 120, played.panelFrame) << "the panel came seconds earlier";
    EXPECT_EQ(hurried.dump, played.dump);
    EXPECT_EQ(hurried.stars, played.stars);
    EXPECT_EQ(hurried.best, played.best);
    EXPECT_EQ(hurried.unlock, played.unlock);
    // Equality alone would also hold for two runs without a win; the unlocked level 2 rules that
    // out.
    EXPECT_EQ(played.unlock, 2);
}

// The real executable, headless, twice with the same flags.
TEST(StateDumpBinary, TheExecutableReplaysAScriptExactly) {
    // The executable is looked for next to the assets directory: /b/assets gives /b/bonbon.
    const std::filesystem::path binary = std::filesystem::path(BONBON_TEST_ASSETS).parent_path() / "bonbon";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-dump-");
    const std::filesystem::path& dir = tmp.path();
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own data directory, so the second cannot load progress saved by the
        // first.
        const std::filesystem::path data = dir / ("data" + std::to_string(run));
        const std::filesystem::path dump = dir / ("dump" + std::to_string(run) + ".json");
        // The dummy audio driver lets SDL run without a sound device, and the single quotes keep
        // paths with spaces whole in the shell.
        const std::string command = "SDL_AUDIODRIVER=dummy '" + binary.string() +
                                    "' --headless --fast --no-ads --seed 5" + " --frames 5100 --input '" +
                                    BONBON_TEST_FIXTURES + "/scripts/win-level1.txt'" + " --data-dir '" +
                                    data.string() + "' --dump '" + dump.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        dumps[run] = readFile(dump.string());
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    // The recorded script wins level 1: level 2 is unlocked in the dump.
    const rapidjson::Document doc = parse(dumps[0]);
    EXPECT_EQ(doc["progress"]["unlock"].GetInt(), 2);
    EXPECT_EQ(std::string(doc["result"].GetString()), "won");
    // The panel waits for the sweep's cascades: the stored best is the final score.
    EXPECT_EQ(doc["progress"]["best"][0].GetInt(), doc["score"].GetInt());
}

}  // namespace
