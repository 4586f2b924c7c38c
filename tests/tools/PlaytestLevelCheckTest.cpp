// The level designer's check: small boards drawn as text, each breaking one rule, and the
// line the check prints for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/GameStatics.h"
#include "../support/TempDir.h"
#include "CheckCommand.h"
#include "LevelCheck.h"
#include "board/Tiles.h"

namespace {

// Rows top first as on screen, 16 of them (8 spawn rows, then the board); '#' a plain cell,
// '.' none, 'i' ice, 'c' a chain, '2' a floor layer, '6' an item 6 start. Stones as (row, column, value).
struct Level {
    Level(std::vector<std::string> r, std::vector<int> t = {}, int m = 20,
          std::vector<std::array<int, 3>> s = {})
        : rows(std::move(r)), targets(std::move(t)), moves(m), stones(std::move(s)) {}
    std::vector<std::string> rows;
    std::vector<int> targets;  // by kind, from 1
    int moves;
    std::vector<std::array<int, 3>> stones;
};

std::string json(const Level& level) {
    std::string a;
    for (int row = 0; row < 16; ++row) {
        const std::string& text = level.rows[static_cast<size_t>(15 - row)];
        a += row ? ", [" : "[";
        for (int column = 0; column < 8; ++column) {
            const char c = text[static_cast<size_t>(column)];
            const int v = c == '#' ? 1 : c == '.' ? 0 : c == 'i' ? -1 : c == 'c' ? -2 : c - '0';
            a += (column ? ", " : "") + std::to_string(v);
        }
        a += "]";
    }
    std::vector<int> targets(22, 0);
    for (size_t i = 0; i < level.targets.size(); ++i) targets[i] = level.targets[i];
    std::string t;
    for (size_t i = 0; i < 22; ++i) t += (i ? ", " : "") + std::to_string(targets[i]);
    int stones[8][8] = {};
    for (auto [row, column, value] : level.stones) stones[row][column] = value;
    std::string b;
    for (int row = 0; row < 8; ++row) {
        b += row ? ", [" : "[";
        for (int column = 0; column < 8; ++column)
            b += (column ? ", " : "") + std::to_string(stones[row][column]);
        b += "]";
    }
    return "{\"target\": 1000, \"gap\": 0, \"move\": " + std::to_string(level.moves) + ", \"a\": [" + a +
           "], \"target_2\": [" + t + "], \"b\": [" + b + "]}";
}

// Eight full spawn rows, the default for withBoard(), so most cases draw only their board.
const std::vector<std::string> kSpawn(8, "########");
// Puts the spawn rows above the board, the order Level expects. Both are taken by value, so the
// shared constants stay as they are.
std::vector<std::string> withBoard(std::vector<std::string> board, std::vector<std::string> spawn = kSpawn) {
    spawn.insert(spawn.end(), board.begin(), board.end());
    return spawn;
}
const std::vector<std::string> kFull(8, "########");

class PlaytestLevelCheckTest : public ::testing::Test {
protected:
    // The tiles and the game's statics live as long as the test program, so what a check leaves in
    // them is cleared here before the next test. The cases within one test run without this in
    // between.
    void TearDown() override {
        for (auto& tile : GameScene::tile_Array) tile.reset();
        testsupport::resetGameStatics();
    }

    // Each call overwrites the same file, whose name agrees with the level number passed along.
    std::vector<std::string> check(const Level& level) {
        const auto file = dir_.path() / "13.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the check reads it.
        std::ofstream(file) << json(level);
        return playbot::checkLevelFile(file.string(), 13);
    }

    testsupport::TempDir dir_;
};

TEST_F(PlaytestLevelCheckTest, EachBrokenRuleIsNamed) {
    // Row 0's corner under a column of missing cells, beside a missing cell: nothing falls,
    // slides or hops into it.
    const auto walled = withBoard(
        {".#######", ".#######", ".#######", ".#######", ".#######", ".#######", "..######", "########"},
        std::vector<std::string>(8, ".#######"));
    struct Case {
        const char* what;
        Level level;
        std::string problem;  // empty: sound
    };
    const std::vector<Case> cases = {
        {"a full board", {withBoard(kFull)}, ""},
        {"a corner reached by a slide past a missing cell",
         {withBoard(
             {".#######", ".#######", ".#######", ".#######", ".#######", ".#######", ".#######", "########"},
             std::vector<std::string>(8, ".#######"))},
         ""},
        {"a walled-in corner", Level(walled), "cell (0, 0) is walled in"},
        {"a column under no spawn cell, hopped into over a wide gap",
         {withBoard({"########", "###..###", "###..###", "########", "########", "########", "########",
                     "########"})},
         ""},
        {"more ice asked for than there is",
         {withBoard({"ii######", "########", "########", "########", "########", "########", "########",
                     "########"}),
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
         "target 15 asks for 3 but the board has 2 ice"},
        {"chains asked for as ice",
         {withBoard({"icc#####", "########", "########", "########", "########", "########", "########",
                     "########"}),
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
         "target 15 asks for 3 but the board has 1 ice blocks"},
        {"markers asked for where the board has none",
         {withBoard(kFull), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 20, {{{2, 2, 3}}}},
         "target 13 asks for 4 but the board has 0 collect markers"},
        {"floor cells counted",
         {withBoard({"22######", "########", "########", "########", "########", "########", "########",
                     "########"}),
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
         ""},
        {"stones counted apart from collect markers",
         {withBoard(kFull), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 20, {{{3, 3, 2}}, {{4, 4, 30}}}},
         "target 14 asks for 2 but the board has 1 stones"},
        {"an item wanted that never starts",
         {withBoard(kFull), {0, 0, 0, 0, 0, 0, 4}},
         "asks for items 7, but none starts"},
        {"an item that can reach row 0",
         {withBoard({"###6####", "########", "########", "########", "########", "########", "########",
                     "########"}),
          {0, 0, 0, 0, 0, 2}},
         ""},
        {"an item on a ledge over a missing row",
         {withBoard({"###6####", "###.####", "........", "########", "########", "########", "########",
                     "########"}),
          {0, 0, 0, 0, 0, 2}},
         "item 6 at (7, 3) can never reach row 0"},
        {"colour bombs asked for on a board of short lines",
         {withBoard({"##.##.##", "##.##.##", "........", "##.##.##", "##.##.##", "........", "##.##.##",
                     "##.##.##"}),
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
         "target 12 needs colour bombs"},
        {"no moves", {withBoard(kFull), {}, 0}, "move"},  // the reader or the check refuses it
    };
    for (const Case& c : cases) {
        const auto problems = check(c.level);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front();
            continue;
        }
        bool found = false;
        for (const auto& p : problems) found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << (problems.empty() ? "nothing" : problems.front());
    }
}

// The text breaks off inside "a". Exactly one line must come back, so no board rule may add its
// own complaint about a level that couldn't be read. A file that doesn't exist is told apart by
// its own message.
TEST_F(PlaytestLevelCheckTest, ReaderErrorsComeFirstAndAlone) {
    const auto file = dir_.path() / "13.json";
    std::ofstream(file) << "{\"move\": 5, \"a\": [[1, 2]";
    const auto problems = playbot::checkLevelFile(file.string(), 13);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not valid JSON"), std::string::npos) << problems[0];
    EXPECT_NE(playbot::checkLevelFile((dir_.path() / "none.json").string(), 13).at(0).find("not found"),
              std::string::npos);
}

// A board the hint sees no move on when it opens (every cell under a floor) is refused with
// its share of seeds; the same board of plain cells is sound and played.
TEST_F(PlaytestLevelCheckTest, ABoardOpeningWithoutAPlainMoveIsRefused) {
    if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) / "res/assests/gameplay.plist"))
        GTEST_SKIP() << "baked root lacks the atlases";
    const auto floors = dir_.path() / "floors" / "40.json";
    const auto plain = dir_.path() / "plain" / "40.json";
    std::filesystem::create_directories(floors.parent_path());
    std::filesystem::create_directories(plain.parent_path());
    std::vector<int> everyFloor(16, 0);
    everyFloor[15] = 64;
    std::ofstream(floors) << json(Level(withBoard(std::vector<std::string>(8, "22222222")), everyFloor));
    std::ofstream(plain) << json(Level(withBoard(kFull), {0, 10}));
    playbot::CheckOptions options;
    options.runner.assetRoot = BONBON_TEST_ASSETS;
    options.runner.jobs = 1;
    options.seeds.fallback = 1;
    options.policies = {playbot::Policy::Greedy};
    struct Case {
        std::filesystem::path file;
        int status;
        const char* says;
    };
    for (const Case& c :
         {Case{floors, 1, "no move on its plain cells on 1000 of 1000 seeds"}, Case{plain, 0, "sound"}}) {
        SCOPED_TRACE(c.file.string());
        testing::internal::CaptureStdout();
        const int status = playbot::runCheck({c.file.string()}, options);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST(PlaytestCheckCommandTest, FileNamesGiveTheLevel) {
    struct Case {
        const char* path;
        int level;
    };
    for (const Case& c : {Case{"a/b/37.json", 37}, Case{"5.json", 5}, Case{"draft.json", 13},
                          Case{"07.json", 13}, Case{"1234.json", 13}})
        EXPECT_EQ(playbot::levelOfFile(c.path), c.level) << c.path;
}

}  // namespace
