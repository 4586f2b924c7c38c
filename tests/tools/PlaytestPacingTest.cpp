// The pacing of a set's mechanics: tiny sets of levels, each a full board whose bottom row
// carries a few obstacles.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PacingCheck.h"

namespace {

using playbot::LevelLayout;

// `cells` along the bottom row: 'i' ice, 'c' chain, 'l' a lock of -3, 'L' of -4, '2' '3'
// floors, 'x' 'X' stones of 1 and 2 hits, 'm' a marker, 'b' a bomb candy, 'f' an item start.
// targets: {kind, count}.
LevelLayout level(int number, const std::string& cells = "",
                  const std::vector<std::pair<int, int>>& targets = {}) {
    LevelLayout l;
    l.level = number;
    l.tile.fill(1);
    for (size_t slot = 0; slot < cells.size(); ++slot) {
        const char c = cells[slot];
        l.tile[slot] = c == 'i'                 ? -1
                       : c == 'c'               ? -2
                       : c == 'l'               ? -3
                       : c == 'L'               ? -4
                       : c == 'b'               ? 10
                       : c == 'f'               ? 6
                       : (c >= '2' && c <= '5') ? c - '0'
                                                : 1;
        l.stone[slot] = c == 'm' ? 30 : c == 'x' ? 1 : c == 'X' ? 2 : 0;
    }
    for (auto [kind, count] : targets) l.target[static_cast<size_t>(kind - 1)] = count;
    return l;
}

const std::vector<std::pair<int, int>> kColour = {{1, 20}};

// Levels 1..count of colour goals only, with `special` put in their places.
std::vector<LevelLayout> plainSet(int count, const std::map<int, LevelLayout>& special = {}) {
    std::vector<LevelLayout> set;
    for (int n = 1; n <= count; ++n) {
        const auto found = special.find(n);
        set.push_back(found != special.end() ? found->second : level(n, "", kColour));
    }
    return set;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Each fault begins with the expected text of its place; the reasons after it are the check's.
::testing::AssertionResult begins(const std::vector<std::string>& faults,
                                  const std::vector<std::string>& expected) {
    bool same = faults.size() == expected.size();
    for (size_t i = 0; same && i < faults.size(); ++i) same = faults[i].rfind(expected[i], 0) == 0;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "faults:\n"
                                         << joined(faults) << "expected:\n"
                                         << joined(expected);
}

bool says(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PlaytestPacingTest, ANewThingComesAloneAsTheMainGoal) {
    struct Case {
        const char* what;
        std::map<int, LevelLayout> levels;  // over plain levels 1..6
        std::vector<std::string> faults;    // empty: sound
    };
    const std::vector<Case> cases = {
        {"chains, then locks, each alone", {{2, level(2, "cc", kColour)}, {4, level(4, "ll", kColour)}}, {}},
        {"chains and locks at once",
         {{2, level(2, "ccll", kColour)}},
         {"level 2 brings 2 new things at once (chain, lock): one a level",
          "level 2: chain comes first beside lock", "level 2: lock comes first beside chain"}},
        {"ice first, with the target of clearing it", {{3, level(3, "ii", {{15, 2}})}}, {}},
        {"ice first without its target",
         {{3, level(3, "ii", kColour)}},
         {"level 3: ice comes first with no target asking for it"}},
        {"a target kind is a mechanic of its own",
         {{2, level(2, "", {{10, 3}})}, {3, level(3, "ii", {{15, 2}, {9, 2}})}},
         {"level 3: ice comes first beside stripe target"}},
        {"row and column stripes are one mechanic",
         {{2, level(2, "", {{10, 3}})}, {3, level(3, "", {{9, 3}})}},
         {}},
        {"items of two kinds and their targets are one mechanic",
         {{2,
           [] {
               LevelLayout l = level(2, "f", {{6, 1}, {7, 1}});
               l.tile[70] = 7;
               return l;
           }()}},
         {}},
    };
    for (const Case& c : cases) {
        const auto verdict = playbot::checkPacing(plainSet(6, c.levels), {});
        EXPECT_TRUE(begins(verdict.faults, c.faults)) << c.what;
    }
}

TEST(PlaytestPacingTest, VariantsAndPairingsAreNewThingsToo) {
    // Levels 1..8: stones on 2, ice on 3, a stronger stone on 5, both together on 7.
    const std::vector<LevelLayout> set = plainSet(8, {{2, level(2, "x", {{14, 1}})},
                                                      {3, level(3, "i", {{15, 1}})},
                                                      {4, level(4, "x", {{14, 1}})},
                                                      {5, level(5, "X", {{14, 1}})},
                                                      {6, level(6, "i", {{15, 1}})},
                                                      {7, level(7, "ix", {{15, 1}, {14, 1}})},
                                                      {8, level(8, "ix", {{15, 1}, {14, 1}})}});
    const auto verdict = playbot::checkPacing(set, {});
    EXPECT_TRUE(verdict.faults.empty()) << joined(verdict.faults);
    const std::vector<std::pair<int, std::string>> news = {
        {2, "stone"}, {3, "ice"}, {5, "stronger stone of 2 hits"}, {7, "ice with stone"}};
    EXPECT_EQ(verdict.news, news);

    // A stronger lock beside ice, and a new combination kind beside a new pairing.
    const auto crowded = playbot::checkPacing(plainSet(8, {{2, level(2, "l", kColour)},
                                                           {3, level(3, "i", {{15, 1}})},
                                                           {4, level(4, "", {{17, 1}})},
                                                           {5, level(5, "Li", {{15, 1}})},
                                                           {6, level(6, "i", {{15, 1}, {18, 1}})}}),
                                              {});
    EXPECT_TRUE(
        begins(crowded.faults,
               {"level 5 brings 2 new things at once (stronger lock of 3 hits, ice with lock): one a level",
                "level 5: stronger lock of 3 hits comes first beside ice",
                "level 6 brings 2 new things at once (combination target 18, combination target with "
                "ice): one a level",
                "level 6: combination target 18 comes first beside ice"}));
}

// The casual player's games of levels 1.., of 20 games each: wins[i] of level i + 1.
std::map<int, playbot::LevelSummary> casualGames(const std::vector<int>& wins) {
    std::map<int, playbot::LevelSummary> games;
    for (size_t i = 0; i < wins.size(); ++i) {
        playbot::LevelSummary& s = games[static_cast<int>(i) + 1];
        s.level = static_cast<int>(i) + 1;
        s.policy = playbot::Policy::Casual;
        s.runs = 20;
        s.wins = wins[i];
        s.winRate = s.wins / 20.0;
        playbot::wilson(s.wins, s.runs, &s.winLow, &s.winHigh);
    }
    return games;
}

TEST(PlaytestPacingTest, ANewThingComesFirstOnALevelOfItsWorldsEasierHalf) {
    // Chains first on level 2, ice on level 4; the world's median level is won 18 times in 20.
    const std::vector<LevelLayout> set =
        plainSet(5, {{2, level(2, "cc", kColour)}, {4, level(4, "ii", {{15, 2}})}});
    auto games = casualGames({20, 18, 19, 8, 18});
    EXPECT_TRUE(begins(playbot::checkPacing(set, games).faults,
                       {"level 4: ice comes first on a level the casual player won in 40 % of the check's 20 "
                        "games (61 % at most), below the median 90 % of world 0"}));
    // 15 of 20 may be luck, but is still clearly below; 16 of 20 is not (an interval up to 92 %).
    games = casualGames({20, 18, 19, 15, 18});
    EXPECT_TRUE(begins(playbot::checkPacing(set, games).faults, {"level 4: ice comes first"}));
    games = casualGames({20, 18, 19, 16, 18});
    EXPECT_TRUE(playbot::checkPacing(set, games).faults.empty());
    // Unplayed, it is judged on its layout and said so.
    games.erase(4);
    const auto unplayed = playbot::checkPacing(set, games);
    EXPECT_TRUE(unplayed.faults.empty()) << joined(unplayed.faults);
    EXPECT_TRUE(says(unplayed.unjudged, "no casual games of level 4")) << joined(unplayed.unjudged);
}

TEST(PlaytestPacingTest, EveryMechanicComesBackWithinTwelveLevels) {
    struct Case {
        const char* what;
        std::vector<int> chains;  // levels with chains, of 1..30
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"back after 12, and on to the end", {2, 14, 26}, {}},
        {"back after 13",
         {2, 15, 27},
         {"chain: on level 2, then not until level 15: a mechanic comes back within 12 levels"}},
        {"gone for good",
         {2, 14},
         {"chain: last on level 14 of levels 1 to 30: a mechanic comes back within 12 levels"}},
    };
    for (const Case& c : cases) {
        std::map<int, LevelLayout> levels;
        for (int n : c.chains) levels[n] = level(n, "c", kColour);
        EXPECT_TRUE(begins(playbot::checkPacing(plainSet(30, levels), {}).faults, c.faults)) << c.what;
    }
}

TEST(PlaytestPacingTest, EachWholeWorldBringsTwoNewThings) {
    // Chains on every tenth level; world 0 brings them and ice, world 1 ice with chains only.
    std::map<int, LevelLayout> levels;
    for (int n = 2; n <= 96; n += 10) levels[n] = level(n, "c", kColour);
    for (int n = 5; n <= 96; n += 10) levels[n] = level(n, "i", {{15, 1}});
    levels[59] = level(59, "ic", {{15, 1}});
    auto verdict = playbot::checkPacing(plainSet(96, levels), {});
    EXPECT_TRUE(begins(verdict.faults, {"world 1 (levels 49 to 96) brings 1 new thing: at least 2"}));
    levels[63] = level(63, "", {{12, 1}});
    levels[73] = level(73, "", {{12, 1}});
    levels[83] = level(83, "", {{12, 1}});
    levels[93] = level(93, "", {{12, 1}});
    EXPECT_TRUE(playbot::checkPacing(plainSet(96, levels), {}).faults.empty());
    // A world the set holds only part of is not counted.
    EXPECT_TRUE(playbot::checkPacing(plainSet(60, levels), {}).faults.empty());
}

TEST(PlaytestPacingTest, AFinaleSetsTogetherWhatItsWorldTaught) {
    // Ice, chains and stones each alone, every few levels; the finale, level 48, sets all three
    // together for the first time; level 50 pairs ice and chains again, no longer new.
    std::map<int, LevelLayout> levels;
    for (int n = 2; n < 48; n += 9) levels[n] = level(n, "i", {{15, 1}});
    for (int n = 5; n < 48; n += 9) levels[n] = level(n, "c", kColour);
    for (int n = 8; n < 48; n += 9) levels[n] = level(n, "x", {{14, 1}});
    levels[48] = level(48, "icx", {{15, 1}, {14, 1}});
    levels[50] = level(50, "ic", {{15, 1}});
    const auto exam = playbot::checkPacing(plainSet(50, levels), {});
    EXPECT_TRUE(exam.faults.empty()) << joined(exam.faults);
    const std::vector<std::pair<int, std::string>> news = {{2, "ice"}, {5, "chain"}, {8, "stone"}};
    EXPECT_EQ(exam.news, news);

    // What no level before it brought is refused on a finale, alone or not.
    levels[48] = level(48, "icX", {{15, 1}, {14, 1}});
    EXPECT_TRUE(begins(playbot::checkPacing(plainSet(50, levels), {}).faults,
                       {"level 48: stronger stone of 2 hits comes first on the finale of world 0"}));
    levels[48] = level(48, "b", kColour);
    EXPECT_TRUE(begins(playbot::checkPacing(plainSet(50, levels), {}).faults,
                       {"level 48: bomb comes first on the finale of world 0"}));
}

TEST(PlaytestPacingTest, ASetIsJudgedFromLevelOneUpToItsFirstGap) {
    std::vector<LevelLayout> set = plainSet(6, {{3, level(3, "ccll", kColour)}});
    EXPECT_TRUE(says(playbot::checkPacing(set, {}).faults, "level 3 brings 2 new things"));
    set.erase(set.begin() + 1);  // no level 2: level 3 is not judged
    const auto gap = playbot::checkPacing(set, {});
    EXPECT_TRUE(gap.faults.empty()) << joined(gap.faults);
    EXPECT_TRUE(says(gap.unjudged, "judged up to level 1: level 2 is missing")) << joined(gap.unjudged);
    set.erase(set.begin());
    EXPECT_TRUE(says(playbot::checkPacing(set, {}).unjudged, "lacks level 1"));
}

}  // namespace
