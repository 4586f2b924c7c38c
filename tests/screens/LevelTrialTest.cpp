// Trying a level file with the real executable: the level it plays as, its values on the
// board, and the player's own record left alone.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error. For the dump this still ends
// the test, because empty text does not parse to an object.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(LevelTrial, TheExecutablePlaysALevelFileOnAThrowawayRecord) {
    const fs::path binary = fs::path(BONBON_TEST_ASSETS).parent_path() / "bonbon";
    if (!fs::exists(binary)) GTEST_SKIP() << "no bonbon beside the baked assets";
    const testsupport::TempDir tmp("bonbon-trial-test-");
    std::string level = readFile(std::string(BONBON_TEST_FIXTURES) + "/levels/ordinary.json");
    // Both texts are ten characters long, so the swap leaves the rest of the file in place. A move
    // count of 17 on the board then proves that this copy was played.
    const size_t at = level.find("\"move\": 25");
    ASSERT_NE(at, std::string::npos);
    level.replace(at, 10, "\"move\": 17");
    for (const char* name : {"37.json", "trial.json"}) std::ofstream(tmp.path() / name) << level;

    // The level number comes from the file name when that is a number, from --level when it is
    // given, and is expected to be 5 when there is neither.
    struct Case {
        const char* file;
        const char* extra;
        int level;
    };
    for (const Case& c :
         {Case{"37.json", "", 37}, Case{"trial.json", " --level 9", 9}, Case{"trial.json", "", 5}}) {
        SCOPED_TRACE(std::string(c.file) + c.extra);
        const fs::path dump = tmp.path() / "dump.json";
        const std::string command =
            "XDG_DATA_HOME='" + (tmp.path() / "xdg").string() + "' SDL_AUDIODRIVER=dummy '" +
            binary.string() + "' --headless --fast --seed 3 --frames 300 --level-file '" +
            (tmp.path() / c.file).string() + "'" + c.extra + " --dump '" + dump.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        rapidjson::Document doc;
        doc.Parse(readFile(dump).c_str());
        ASSERT_TRUE(doc.IsObject());
        EXPECT_STREQ(doc["screen"].GetString(), "Controller");
        EXPECT_EQ(doc["level"].GetInt(), c.level);
        EXPECT_EQ(doc["moves"].GetInt(), 17);
        // The data directory is pointed at a path that does not exist yet, so its absence
        // afterwards shows that nothing was saved there.
        EXPECT_FALSE(fs::exists(tmp.path() / "xdg")) << "the player's record is not touched";
    }

    const std::string missing = "SDL_AUDIODRIVER=dummy '" + binary.string() +
                                "' --headless --frames 1 --level-file '" +
                                (tmp.path() / "none.json").string() + "' 2>/dev/null";
    // std::system returns a wait status, and WEXITSTATUS takes the exit code out of it.
    EXPECT_EQ(WEXITSTATUS(std::system(missing.c_str())), 2);
}

}  // namespace
