/*
 * Checks that the player's settings, a JSON record in a data directory, survive saving, loading
 * and damage. The tests drive the UserSettings singleton in its working order: open reads the
 * record of a directory, the setters change values in memory, flush writes them, and a second open
 * shows what really reached the disk. A damaged record is moved aside, one that cannot be used is
 * left where it is, and values of types the class does not read are written back unchanged. The
 * fixture clears the singleton around each test and gives each its own directory, whose files the
 * tests also write and read directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../support/TempDir.h"
#include "platform/engine/UserSettings.h"

namespace fs = std::filesystem;
using engine::UserSettings;

namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    // Clears what is held in memory; the singleton would otherwise carry one test's values into
    // the next.
    void SetUp() override { settings().clear(); }
    void TearDown() override { settings().clear(); }
    static UserSettings& settings() { return UserSettings::getInstance(); }
    std::string file() const { return dir_ + "/settings.json"; }
    // Returns an empty string for a missing file as well as for an empty one, so tests that need
    // to tell them apart check that the file exists.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so open can read the file right
    // after.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Must stay above dir_: members are initialised in the order of declaration, and dir_ takes
    // its path from this one.
    testsupport::TempDir tmp_{"bonbon-settings-"};
    std::string dir_ = tmp_.string();
};

TEST_F(UserSettingsTest, MissingFileReadsDefaultsAndCreatesTheDirectory) {
    std::string nested = dir_ + "/a/b/bonbon";
    settings().open(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(settings().path(), nested + "/settings.json");
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 1);
    EXPECT_EQ(settings().getStringForKey("StarValues", ""), "");
    // Asking with a default does not store that default.
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    // Opening makes the directories but no record; the file comes with the first flush.
    EXPECT_FALSE(fs::exists(settings().path()));
}

TEST_F(UserSettingsTest, IntegersAndOddStringsSurviveARoundTrip) {
    // Strings that need escaping, an empty key, an empty value, UTF-8 of two to four bytes and
    // control characters. The one with a zero byte is built with its length, since a plain literal
    // would end there; the - 1 leaves out the closing zero.
    const std::pair<std::string, std::string> strings[] = {
        {"StarValues", "3,0,0,2"},
        {"quote\"and\\slash", "line\nbreak\ttab \"quoted\" \\ back"},
        {"", "empty key"},
        {"empty value", ""},
        {"unicode", "Bonbon \xc3\xa9\xe2\x98\x85 \xf0\x9f\x8d\xac"},
        {"control", std::string("nul\0inside\x01\x1f", sizeof("nul\0inside\x01\x1f") - 1)},
        {"json-looking", "{\"a\": [1, 2]}"},
    };
    // The smallest int is written as a difference because 2147483648 does not fit an int, so
    // negating it would give a wider type.
    const std::pair<std::string, int> ints[] = {
        {"unlockValue", 2}, {"zero", 0}, {"negative", -17}, {"max", 2147483647}, {"min", -2147483647 - 1}};

    settings().open(dir_);
    for (const auto& [k, v] : strings) settings().setStringForKey(k, v);
    for (const auto& [k, v] : ints) settings().setIntegerForKey(k, v);
    ASSERT_TRUE(settings().flush());

    // Drops the values from memory, so that what is read below can only come from the file.
    settings().clear();
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    settings().open(dir_);
    // Neither fallback is among the stored values, so a lost key cannot pass unnoticed.
    for (const auto& [k, v] : strings) EXPECT_EQ(settings().getStringForKey(k, "default"), v) << k;
    for (const auto& [k, v] : ints) EXPECT_EQ(settings().getIntegerForKey(k, 12345), v) << k;
}

TEST_F(UserSettingsTest, LaterValuesReplaceEarlierOnesOfEitherKind) {
    settings().open(dir_);
    settings().setIntegerForKey("k", 5);
    // A key holds one value, and the last setter decides its kind too.
    settings().setStringForKey("k", "text");
    settings().setIntegerForKey("n", 1);
    settings().setIntegerForKey("n", 7);
    ASSERT_TRUE(settings().flush());
    settings().open(dir_);
    EXPECT_EQ(settings().getStringForKey("k"), "text");
    EXPECT_EQ(settings().getIntegerForKey("k", -1), -1);  // not a number
    EXPECT_EQ(settings().getIntegerForKey("n"), 7);
    // Reading across kinds works one way here: a number can be read as its text, while "text" read
    // as an integer gives the default.
    EXPECT_EQ(settings().getStringForKey("n"), "7");
}

TEST_F(UserSettingsTest, SuccessfulFlushLeavesNoTemporaryFile) {
    settings().open(dir_);
    settings().setIntegerForKey("unlockValue", 3);
    ASSERT_TRUE(settings().flush());
    // The first flush creates the record and the second replaces an existing one; neither may
    // leave anything behind.
    settings().setIntegerForKey("unlockValue", 4);
    ASSERT_TRUE(settings().flush());
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    std::vector<std::string> names;
    // Listing the directory also catches leftovers under names other than .tmp.
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(UserSettingsTest, FailedFlushKeepsTheOldFile) {
    settings().open(dir_);
    settings().setIntegerForKey("unlockValue", 9);
    ASSERT_TRUE(settings().flush());
    const std::string before = read(file());

    // The temporary file cannot be created: its name is taken by a directory.
    fs::create_directory(file() + ".tmp");
    settings().setIntegerForKey("unlockValue", 10);
    EXPECT_FALSE(settings().flush());
    EXPECT_EQ(read(file()), before);
    // The failed flush must not remove what blocks it, as it did not make it.
    EXPECT_TRUE(fs::is_directory(file() + ".tmp"));
    fs::remove(file() + ".tmp");

    // The directory is read-only (root may write anyway; then the flush simply works).
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // The result is kept and the permissions are put back before anything is checked, so the file
    // can be read and the directory removed later.
    bool ok = settings().flush();
    fs::permissions(dir_, fs::perms::owner_all);
    if (!ok) {
        EXPECT_EQ(read(file()), before);
    }

    // Once writing is possible again, the new value lands.
    ASSERT_TRUE(settings().flush());
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 10);
}

TEST_F(UserSettingsTest, FlushFailsWhenTheDirectoryCannotBeMade) {
    // Nobody, root included, can make a directory under /proc. The failure shows in the result of
    // flush.
    settings().open("/proc/bonbon-cannot-exist");
    settings().setIntegerForKey("x", 1);
    EXPECT_FALSE(settings().flush());
}

// The name becomes part of the gtest test name, so it has to be unique and made of letters and
// digits.
struct CorruptCase {
    const char* name;
    std::string text;
};

// The case's name, not its bytes, in test listings and failures.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// Takes its setup and helpers from the settings fixture and GetParam from the gtest interface.
class UserSettingsCorruptTest : public UserSettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(UserSettingsCorruptTest, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    const std::string text = GetParam().text;
    write(file(), text);
    settings().open(dir_);
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 1);
    // The damaged file is moved, not copied, which leaves its name free for the next save.
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(fs::exists(file() + ".corrupt"));
    // The copy has to match byte for byte, so that nothing of the player's record is lost.
    EXPECT_EQ(read(file() + ".corrupt"), text);

    // Saving afterwards writes a fresh record and leaves the kept copy alone.
    settings().setIntegerForKey("unlockValue", 2);
    ASSERT_TRUE(settings().flush());
    EXPECT_EQ(read(file() + ".corrupt"), text);
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue"), 2);
}

// Besides broken JSON, this covers sound JSON whose root is not an object, such as 3 or null, and
// an empty file: a record has to be an object. In UnclosedNestedValue the inner object is closed
// by a bracket of the wrong kind.
INSTANTIATE_TEST_SUITE_P(
    Files, UserSettingsCorruptTest,
    ::testing::Values(
        CorruptCase{"Truncated", "{\"unlockValue\": 3, \"StarValues\": \"3,0"}, CorruptCase{"Empty", ""},
        CorruptCase{"NotAnObject", "[1, 2, 3]"}, CorruptCase{"Garbage", "\x89PNG\r\n\x1a\n"},
        CorruptCase{"TrailingGarbage", "{\"unlockValue\": 3} x"},
        CorruptCase{"RootString", "\"unlockValue\""}, CorruptCase{"RootNumber", "3"},
        CorruptCase{"RootNull", "null"}, CorruptCase{"UnclosedNestedValue", "{\"k\": [1, {\"a\": 2]}"},
        // Only the whole mark is one: its pieces are bytes that are no JSON.
        CorruptCase{"ByteOrderMarkTail", "\xbf{}"}, CorruptCase{"ByteOrderMarkHead", "\xef\xbb{}"},
        CorruptCase{"TwoByteOrderMarks", "\xef\xbb\xbf\xef\xbb\xbf{}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A later version's settings: types this one does not read, next to the progress record.
const char* kNewerFile = R"({
  "BestScores": "900,0,12",
  "StarValues": "3,2",
  "coins": 4294967296,
  "exponent": 1E+2,
  "huge": 123456789012345678901234567890,
  "list": [1, 2.50, {"a": "b\n", "c": null}],
  "musicOn": true,
  "nested": {"x": {"y": [], "z": false}},
  "nothing": null,
  "unlockValue": 7,
  "volume": 1.5
})";

// What the kept values look like once written back: numbers as they were, containers compact.
const std::pair<const char*, const char*> kKeptValues[] = {
    {"coins", "4294967296"},
    {"exponent", "1E+2"},
    {"huge", "123456789012345678901234567890"},
    {"list", R"([1,2.50,{"a":"b\n","c":null}])"},
    {"musicOn", "true"},
    {"nested", R"({"x":{"y":[],"z":false}})"},
    {"nothing", "null"},
    {"volume", "1.5"},
};

TEST_F(UserSettingsTest, ValuesOfOtherTypesAreKeptAndWrittenBack) {
    write(file(), kNewerFile);
    settings().open(dir_);
    EXPECT_TRUE(fs::exists(file()));
    // Unknown types alone do not make a record corrupt.
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 7);
    EXPECT_EQ(settings().getStringForKey("StarValues"), "3,2");
    EXPECT_EQ(settings().getStringForKey("BestScores"), "900,0,12");
    for (const auto& [key, json] : kKeptValues) {
        EXPECT_TRUE(settings().hasKey(key)) << key;
        // A value that cannot be read as asked gives the default, never a part of itself: coins is
        // 2 to the power of 32, which would wrap to 0 in a 32-bit int.
        EXPECT_EQ(settings().getIntegerForKey(key, -5), -5) << key;
        EXPECT_EQ(settings().getStringForKey(key, "default"), "default") << key;
    }

    // A win rewrites the record; what this version does not know goes back as it was, twice over.
    settings().setIntegerForKey("unlockValue", 8);
    ASSERT_TRUE(settings().flush());
    // The first round checks the file written from the newer record, the second the one written
    // from our own output, so a change that builds up from save to save would show.
    for (int round = 0; round < 2; ++round) {
        const std::string saved = read(file());
        for (const auto& [key, json] : kKeptValues)
            EXPECT_NE(saved.find("\"" + std::string(key) + "\": " + json), std::string::npos)
                << key << " in round " << round << ":\n"
                << saved;
        settings().open(dir_);
        EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 8);
        EXPECT_EQ(settings().getStringForKey("StarValues"), "3,2");
        settings().setStringForKey("StarValues", "3,2");
        ASSERT_TRUE(settings().flush());
    }
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
}

TEST_F(UserSettingsTest, KnownKeyOfTheWrongTypeReadsAsItsDefaultAndTheRestStands) {
    write(file(), R"({"unlockValue": 2.5, "StarValues": [3, 3], "BestScores": "100,200", "level": "x7"})");
    settings().open(dir_);
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
    // 2.5 is not cut down to 2; a number that is no whole one reads as the default.
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 1);
    EXPECT_EQ(settings().getStringForKey("StarValues", ""), "");
    EXPECT_EQ(settings().getStringForKey("BestScores", ""), "100,200");
    EXPECT_EQ(settings().getIntegerForKey("level", 4), 4);

    // Storing a key replaces the value of the wrong type.
    settings().setIntegerForKey("unlockValue", 3);
    settings().setStringForKey("StarValues", "1,0");
    ASSERT_TRUE(settings().flush());
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 3);
    EXPECT_EQ(settings().getStringForKey("StarValues", ""), "1,0");
    EXPECT_EQ(settings().getStringForKey("BestScores", ""), "100,200");
    // The old value must be gone from the file, not left beside the new one under the same key.
    EXPECT_EQ(read(file()).find("2.5"), std::string::npos);
}

// Each open moves the bad file away, so the next write makes a new one. Earlier copies are not
// overwritten: the names go .corrupt, .corrupt.1, .corrupt.2.
TEST_F(UserSettingsTest, SecondCorruptFileGetsANumberedName) {
    write(file(), "{broken");
    settings().open(dir_);
    write(file(), "{broken again");
    settings().open(dir_);
    write(file(), "{and again");
    settings().open(dir_);
    EXPECT_EQ(read(file() + ".corrupt"), "{broken");
    EXPECT_EQ(read(file() + ".corrupt.1"), "{broken again");
    EXPECT_EQ(read(file() + ".corrupt.2"), "{and again");
}

TEST_F(UserSettingsTest, UnreadableFileIsNeverSavedOver) {
    // A directory where the file should be: not corrupt, just unusable; it must stay.
    fs::create_directory(file());
    settings().open(dir_);
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    settings().setIntegerForKey("unlockValue", 5);
    // As the record could not be read, saving over it might destroy it, so flush refuses even
    // though a value is set.
    EXPECT_FALSE(settings().flush());
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
}

TEST_F(UserSettingsTest, ReadsAFileWrittenByHand) {
    write(file(), "{\n  \"unlockValue\": 12,\n  \"StarValues\": \"3,2,1\",\n  \"esc\": \"a\\u00e9\\n\"\n}\n");
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 12);
    EXPECT_EQ(settings().getStringForKey("StarValues"), "3,2,1");
    EXPECT_EQ(settings().getStringForKey("esc"), "a\xc3\xa9\n");
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
}

TEST_F(UserSettingsTest, ARecordThatStartsWithAByteOrderMarkIsRead) {
    // Some editors put one in front of a file they save as UTF-8.
    const std::string text = "\xef\xbb\xbf{\"unlockValue\": 9, \"StarValues\": \"3,2\"}";
    write(file(), text);
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 9);
    EXPECT_EQ(settings().getStringForKey("StarValues"), "3,2");
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
    // Opening alone does not rewrite the file, so the mark is still in it.
    EXPECT_EQ(read(file()), text);
    // With nothing changed since open, flush still succeeds, and what it leaves has to be
    // readable.
    ASSERT_TRUE(settings().flush());
    settings().open(dir_);
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 9);
}

TEST_F(UserSettingsTest, ATemporaryFileThatIsALinkIsNeverWrittenThrough) {
    const std::string outside = dir_ + "/outside.txt";
    write(outside, "not the game's");
    fs::create_directory(dir_ + "/data");
    // The link sits at the very name the save uses for its temporary file. Simply opening that
    // name for writing would follow the link and overwrite outside.txt.
    fs::create_symlink(outside, dir_ + "/data/settings.json.tmp");
    settings().open(dir_ + "/data");
    settings().setIntegerForKey("unlockValue", 4);
    ASSERT_TRUE(settings().flush());
    EXPECT_EQ(read(outside), "not the game's");
    // symlink_status looks at the link itself; plain exists would follow it and could miss a
    // dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ + "/data/settings.json.tmp")));
    settings().open(dir_ + "/data");
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 4);
}

TEST_F(UserSettingsTest, ARecordThatIsALinkKeepsItsTargetUpToDate) {
    // A player who keeps the record in a synced folder links it into the data dir.
    fs::create_directory(dir_ + "/synced");
    fs::create_directory(dir_ + "/data");
    const std::string target = dir_ + "/synced/bonbon.json";
    write(target, "{\"unlockValue\": 3}");
    // A relative target counts from the directory that holds the link, here data, and not from the
    // working directory.
    fs::create_symlink("../synced/bonbon.json", dir_ + "/data/settings.json");
    settings().open(dir_ + "/data");
    EXPECT_EQ(settings().getIntegerForKey("unlockValue", 1), 3);
    settings().setIntegerForKey("unlockValue", 8);
    ASSERT_TRUE(settings().flush());
    // Renaming a new file onto the link would turn it into a plain file and leave the synced copy
    // at 3, so the save has to reach the target and keep the link.
    EXPECT_TRUE(fs::is_symlink(dir_ + "/data/settings.json"));
    EXPECT_NE(read(target).find("\"unlockValue\": 8"), std::string::npos) << read(target);
    // No temporary file is left beside the target either.
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(UserSettingsTest, AnOversizedRecordIsNeitherReadNorSavedOver) {
    // A 250-field record of a later version is a few KB; this is no record of ours.
    const std::string text = "{\"unlockValue\": 3, \"pad\": \"" + std::string(3u << 20, 'x') + "\"}";
    write(file(), text);
    settings().open(dir_);
    EXPECT_FALSE(settings().hasKey("unlockValue"));
    settings().setIntegerForKey("unlockValue", 5);
    EXPECT_FALSE(settings().flush());
    // Neither shortened nor replaced: the file keeps its full length, and its name as well.
    EXPECT_EQ(fs::file_size(file()), text.size());
    EXPECT_FALSE(fs::exists(file() + ".corrupt"));
}

TEST_F(UserSettingsTest, DefaultDataDirFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(UserSettings::defaultDataDir(), "/x/data/bonbon");
    // The XDG rules allow absolute paths only, so a relative one is treated as if it were not set
    // and the path under HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    // The expected path is built from HOME, so these checks need it to be set and not empty.
    if (home && home[0]) {
        EXPECT_EQ(UserSettings::defaultDataDir(), std::string(home) + "/.local/share/bonbon");
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(UserSettings::defaultDataDir(), std::string(home) + "/.local/share/bonbon");
    }
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
