/*
 * Checks reads that stop at a size limit, file replacement by way of a temporary file, and the
 * printable form of raw text. The replacement test is one running story: each step starts from the
 * record, stale temporary file or link left by the step before, so the steps can't be reordered.
 * Results are read back with a plain stream, independent of the code being tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../support/TempDir.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/internal/TextExcerpt.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SafeFileTest, ReadsStopAtTheirLimit) {
    testsupport::TempDir tmp{"bonbon-safefile-"};
    const fs::path big = tmp.path() / "big";
    std::ofstream(big, std::ios::binary) << std::string(4096, 'a');
    const fs::path small = tmp.path() / "small";
    std::ofstream(small, std::ios::binary) << "abc";
    // The limit is inclusive: 4096 bytes pass at 4096 and fail at 4095. The message names the
    // limit, not the file's size, in the largest unit that divides it, so 1024 reads "1 KB" while
    // 4095 stays in bytes.
    const struct {
        std::string path;
        size_t limit;
        bool read;
        const char* why;
    } cases[] = {
        {small.string(), 3, true, ""},
        {big.string(), 4096, true, ""},
        {big.string(), 4095, false, "larger than 4095 bytes"},
        {big.string(), 1024, false, "larger than 1 KB"},
        {"/dev/zero", 1u << 20, false, "larger than 1 MB"},  // a device: no size to stat
        {tmp.string(), 1u << 20, false, "it is a directory"},
        {(tmp.path() / "none").string(), 10, false, "no such file"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto text = engine::readFileLimited(c.path, c.limit, &why);
        EXPECT_EQ(text.has_value(), c.read) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

TEST(SafeFileTest, ReplacingWritesAWholeNewFileAndNeverThroughALink) {
    testsupport::TempDir tmp{"bonbon-safefile-"};
    const fs::path file = tmp.path() / "record";
    const fs::path victim = tmp.path() / "victim";
    std::ofstream(victim) << "victim";
    ASSERT_TRUE(engine::replaceFile(file.string(), "one", true));
    EXPECT_EQ(slurp(file), "one");
    // A stale temporary file, then a link in its place: both give way, neither is written.
    std::ofstream(file.string() + ".tmp") << "stale";
    ASSERT_TRUE(engine::replaceFile(file.string(), "two", false));
    EXPECT_EQ(slurp(file), "two");
    // Opening this name for plain writing would follow the link and overwrite the victim.
    fs::create_symlink(victim, file.string() + ".tmp");
    ASSERT_TRUE(engine::replaceFile(file.string(), "three", true));
    EXPECT_EQ(slurp(file), "three");
    EXPECT_EQ(slurp(victim), "victim");
    // symlink_status looks at the link itself, so even a dangling one left behind would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
    // The file itself a link: its target gets the bytes, the link stays.
    const fs::path link = tmp.path() / "link";
    // The target is relative, so it has to be resolved from the link's folder, not from the
    // working directory.
    fs::create_symlink("record", link);
    ASSERT_TRUE(engine::replaceFile(link.string(), "four", true));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(file), "four");
    EXPECT_EQ(engine::temporaryFileFor(link.string()), file.string() + ".tmp");
}

TEST(TextExcerptTest, ShortAndPrintable) {
    EXPECT_EQ(engine::excerpt("tap 1 2"), "tap 1 2");
    EXPECT_EQ(engine::excerpt(std::string(100, 'x'), 5), "xxxxx...");
    // A backslash in the input is doubled, so it can't be mistaken for the start of an escape in
    // the output.
    EXPECT_EQ(engine::excerpt("a\x1b[2Jb\\\xff\n"), "a\\x1b[2Jb\\\\\\xff\\x0a");
    // The explicit length keeps the zero byte; built from the literal alone, the string would be
    // empty.
    EXPECT_EQ(engine::excerpt(std::string("\0", 1)), "\\x00");
}

}  // namespace
