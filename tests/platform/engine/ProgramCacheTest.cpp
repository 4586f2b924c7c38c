/*
 * Stores program binaries in a cache file and opens that file again with new cache objects to see
 * what survived. A cache reads its file when constructed, changes in memory through store(), and
 * reaches the disk at save(), so the tests create a second object to observe the result. The
 * driver string given to the constructor decides whether the stored programs are offered at all.
 * Fixture helpers write a good file and read or replace its raw bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "platform/engine/internal/ProgramCache.h"

namespace fs = std::filesystem;
using engine::ProgramCache;

namespace {

// Identifies the driver the programs belong to; one differing character is enough to make a file
// count as foreign.
const std::string kDriver = "Mesa\nllvmpipe\nOpenGL ES 3.2";

ProgramCache::Binary binary(uint32_t format, std::vector<uint8_t> bytes) {
    return {format, std::move(bytes)};
}

// Reads the whole file; one that cannot be opened gives an empty vector, not an error.
std::vector<char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read right after.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

class ProgramCacheTest : public ::testing::Test {
protected:
    // A file holding two programs of kDriver.
    void writeTwo() {
        ProgramCache cache(file_.string(), kDriver);
        cache.store(1, binary(7, {1, 2, 3}));
        cache.store(2, binary(7, std::vector<uint8_t>(5000, 0xab)));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(cache.save());
    }

    testsupport::TempDir tmp_{"bonbon-programs-"};
    fs::path file_ = tmp_.path() / "gl-programs.bin";
};

TEST_F(ProgramCacheTest, ProgramsComeBackAsTheyWereStored) {
    writeTwo();
    ProgramCache again(file_.string(), kDriver);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_NE(again.find(1), nullptr);
    EXPECT_EQ(*again.find(1), binary(7, {1, 2, 3}));
    EXPECT_EQ(again.find(2)->bytes.size(), 5000u);
    EXPECT_EQ(again.find(3), nullptr);
}

TEST_F(ProgramCacheTest, TheKeyFollowsBothSources) {
    EXPECT_EQ(ProgramCache::keyOf("v", "f"), ProgramCache::keyOf("v", "f"));
    EXPECT_NE(ProgramCache::keyOf("v", "f"), ProgramCache::keyOf("v", "g"));
    EXPECT_NE(ProgramCache::keyOf("v", "f"), ProgramCache::keyOf("w", "f"));
    // Both pairs join to "abc", so a key made from the plain concatenation would confuse them.
    EXPECT_NE(ProgramCache::keyOf("ab", "c"), ProgramCache::keyOf("a", "bc"));
}

// Nothing a driver did not make reaches it: every such file reads as empty, and the next
// save replaces it with a good one.
TEST_F(ProgramCacheTest, AFileThatIsNotWhollyOursIsPassedOver) {
    writeTwo();
    const std::vector<char> good = bytesOf(file_);
    // Makes sure the offsets used below, 14 and size - 100, lie inside the file; flipped() would
    // otherwise return it unchanged.
    ASSERT_GT(good.size(), 5000u);
    auto flipped = [&](size_t at) {
        std::vector<char> bytes = good;
        // XOR with 0x20 inverts one bit, so the byte is certain to differ from the original.
        if (at < bytes.size()) bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    const std::vector<std::pair<const char*, std::vector<char>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short", std::vector<char>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"one byte of a binary changed", flipped(good.size() - 100)},
        {"the driver's name changed", flipped(14)},
        {"a byte too many",
         [&] {
             // One extra zero after valid contents: the length has to match exactly, not just
             // suffice.
             std::vector<char> bytes = good;
             bytes.push_back(0);
             return bytes;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        writeBytes(file_, bytes);
        ProgramCache cache(file_.string(), kDriver);
        EXPECT_EQ(cache.size(), 0u) << what;
        cache.store(1, binary(7, {9}));
        EXPECT_TRUE(cache.save()) << what;
        // One program, not three: the save replaced the rejected contents and did not merge with
        // them.
        EXPECT_EQ(ProgramCache(file_.string(), kDriver).size(), 1u) << what;
    }
}

TEST_F(ProgramCacheTest, AnotherDriversProgramsAreNotOffered) {
    writeTwo();
    // This cache is never saved, so the file is still intact for the right driver on the next
    // line.
    EXPECT_EQ(ProgramCache(file_.string(), "Mesa\nllvmpipe\nOpenGL ES 3.1").size(), 0u);
    EXPECT_EQ(ProgramCache(file_.string(), kDriver).size(), 2u);
}

TEST_F(ProgramCacheTest, OnlyAChangeIsWritten) {
    writeTwo();
    // A time one day back makes a rewrite visible even where file times are coarse.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file_, old);
    {
        ProgramCache cache(file_.string(), kDriver);
        cache.store(1, binary(7, {1, 2, 3}));  // what it holds already
        // The lookup counts as a use. A save keeps only programs that were found or stored in the
        // run, so without it program 2 would be left out.
        EXPECT_NE(cache.find(2), nullptr);
        EXPECT_TRUE(cache.save());
    }
    EXPECT_EQ(fs::last_write_time(file_), old);
    ProgramCache cache(file_.string(), kDriver);
    // Same key and bytes, but format 8 in place of 7: the format is part of what counts as a
    // change.
    cache.store(1, binary(8, {1, 2, 3}));
    EXPECT_TRUE(cache.save());
    EXPECT_NE(fs::last_write_time(file_), old);
    EXPECT_EQ(ProgramCache(file_.string(), kDriver).find(1)->format, 8u);
}

TEST_F(ProgramCacheTest, OnlyTheProgramsARunUsedAreKept) {
    {
        // Entries of older builds' shaders pile up otherwise, and are read at every start.
        ProgramCache cache(file_.string(), kDriver);
        // The payload alone is 2000 * 64 = 128000 bytes, so a hundredth of the file is at least
        // 1280 bytes, ample for the two small programs left at the end.
        for (uint64_t key = 1; key <= 2000; ++key) cache.store(key, binary(7, std::vector<uint8_t>(64, 1)));
        ASSERT_TRUE(cache.save());
    }
    const auto before = fs::file_size(file_);
    {
        ProgramCache cache(file_.string(), kDriver);
        ASSERT_EQ(cache.size(), 2000u);
        // Key 5 is kept because it was found, key 9000 because it was stored; the other 1999 were
        // only loaded.
        EXPECT_NE(cache.find(5), nullptr);
        cache.store(9000, binary(7, {4, 5}));
        EXPECT_TRUE(cache.save());
    }
    ProgramCache after(file_.string(), kDriver);
    EXPECT_EQ(after.size(), 2u);
    EXPECT_NE(after.find(5), nullptr);
    EXPECT_NE(after.find(9000), nullptr);
    EXPECT_LT(fs::file_size(file_), before / 100);
}

TEST_F(ProgramCacheTest, ALinkInPlaceOfTheTemporaryFileIsNotWrittenThrough) {
    const fs::path victim = tmp_.path() / "victim";
    writeBytes(victim, {'v'});
    // The link sits at the cache file's name plus ".tmp". Opening that path for writing would
    // follow it and overwrite the victim's single byte.
    fs::create_symlink(victim, file_.string() + ".tmp");
    ProgramCache cache(file_.string(), kDriver);
    cache.store(1, binary(7, {1}));
    EXPECT_TRUE(cache.save());
    EXPECT_EQ(bytesOf(victim), std::vector<char>{'v'});
    EXPECT_EQ(ProgramCache(file_.string(), kDriver).size(), 1u);
}

TEST_F(ProgramCacheTest, WithoutAFileOrWhereNoneCanBeWrittenTheGameGoesOn) {
    // With no path the cache is switched off: store() keeps nothing and save() succeeds, as there
    // is nothing to write.
    ProgramCache none("", kDriver);
    none.store(1, binary(7, {1}));
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(none.save());

    ProgramCache nowhere((tmp_.path() / "no-such-dir" / "gl-programs.bin").string(), kDriver);
    nowhere.store(1, binary(7, {1}));
    // Here a path was given, so the failed write is reported, and the missing directory is not
    // created on the way.
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(fs::exists(tmp_.path() / "no-such-dir"));

    fs::create_directory(file_);  // a directory where the file should be
    ProgramCache blocked(file_.string(), kDriver);
    blocked.store(1, binary(7, {1}));
    EXPECT_FALSE(blocked.save());
    EXPECT_TRUE(fs::is_directory(file_));
}

}  // namespace
