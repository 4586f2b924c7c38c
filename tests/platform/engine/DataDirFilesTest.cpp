/*
 * Checks that dataDirFileAt recognises the game's own files in the data directory however the path
 * to them is spelt. The fixture builds a temporary tree with two of those files, another directory
 * holding a file of the same name, and symbolic and hard links; at() then asks about one path
 * against that data directory. The answer is the file's plain path there, or an empty string for
 * other files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../../support/TempDir.h"
#include "platform/engine/DataDirFiles.h"

namespace fs = std::filesystem;

namespace {

class DataDirFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data_);
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(data_ / "settings.json") << "{}";
        std::ofstream(data_ / "gl-programs.bin") << "x";
        std::ofstream(root_ / "elsewhere" / "settings.json") << "{}";
        fs::create_directory_symlink(data_, root_ / "dir-link");
        fs::create_symlink(data_ / "settings.json", root_ / "record-link.json");
        // The target is never created, so this link can be matched only by reading where it
        // points, not by comparing existing files.
        fs::create_symlink(data_ / "settings.json.tmp", root_ / "dangling-tmp-link");
        ::link((data_ / "settings.json").c_str(), (root_ / "hard-link.json").c_str());
    }
    std::string at(const std::string& path) const { return engine::dataDirFileAt(path, data_.string()); }

    // Order matters: root_ is built from tmp_ and data_ from root_, and members are initialised in
    // the order they are declared.
    testsupport::TempDir tmp_{"bonbon-datadir-"};
    fs::path root_ = tmp_.path();
    fs::path data_ = root_ / "data";
};

TEST_F(DataDirFilesTest, EverySpellingOfTheGamesOwnFilesIsFound) {
    const std::string record = (data_ / "settings.json").string();
    const std::string cache = (data_ / "gl-programs.bin").string();
    // The hard link is the odd case: it has no target to follow, so only its being the same file
    // on disk can match it to the record.
    const struct {
        std::string path, file;
    } cases[] = {
        {record, record},
        {(data_ / "settings.json.tmp").string(), record + ".tmp"},  // need not exist
        {cache, cache},
        {(data_ / "gl-programs.bin.tmp").string(), cache + ".tmp"},
        {(root_ / "elsewhere" / ".." / "data" / "settings.json").string(), record},
        {(root_ / "dir-link" / "gl-programs.bin").string(), cache},
        {(root_ / "dir-link" / "." / "settings.json.tmp").string(), record + ".tmp"},
        {(root_ / "record-link.json").string(), record},
        {(root_ / "dangling-tmp-link").string(), record + ".tmp"},
        {(root_ / "hard-link.json").string(), record},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.path), c.file) << c.path;
}

TEST_F(DataDirFilesTest, OtherFilesAreNotTheGames) {
    for (const fs::path& path :
         {data_ / "dump.json", data_ / "settings.json.corrupt", data_ / "shot.png",
          root_ / "elsewhere" / "settings.json", root_ / "settings.json", fs::path("")})
        EXPECT_EQ(at(path.string()), "") << path;
}

TEST_F(DataDirFilesTest, ARelativeNameIsResolvedFromTheWorkingDirectory) {
    // The working directory belongs to the whole process and must be put back. The checks in
    // between are EXPECT, which lets the test run on to that line after a mismatch.
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "elsewhere");
    EXPECT_EQ(at("../data/settings.json"), (data_ / "settings.json").string());
    EXPECT_EQ(at("settings.json"), "");
    fs::current_path(before);
}

}  // namespace
