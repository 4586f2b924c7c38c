/*
 * Checks how command-line arguments become the settings of a run. Accepted input goes through a
 * helper that fails the test on a parse error and hands back the parsed settings, while rejected
 * input comes from a table pairing each argument list with part of the expected error message. The
 * help text and the overload taking argc and argv are tested separately.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using engine::CommandLine;
using engine::parseCommandLine;

namespace {
// Reports a parse failure with the parser's message, then falls back to a default CommandLine, so
// the calling test carries on with defaults instead of an empty optional.
CommandLine parseOk(std::vector<std::string> args) {
    std::string err;
    auto c = parseCommandLine(args, &err);
    EXPECT_TRUE(c) << err;
    return c.value_or(CommandLine{});
}
}  // namespace

// The defaults for frames and level lie outside what their flags accept: --frames rejects -1 and
// --level rejects 0. The seed has no such spare number, since 0 is valid, so its presence is
// tested instead.
TEST(CommandLineTest, NoFlagsMeansAWindowedRunUntilTheGameEnds) {
    CommandLine c = parseOk({});
    EXPECT_EQ(c.video(), engine::RunOptions::Video::Window);
    EXPECT_EQ(c.frames, -1);
    EXPECT_FALSE(c.seed);
    EXPECT_EQ(c.level, 0);
    EXPECT_FALSE(c.fast || c.mute || c.noAds || c.help || c.version || c.fullscreen);
}

TEST(CommandLineTest, ReadsEveryFlagInBothValueForms) {
    // Separate and '=' values are mixed in one call, so a flag that consumes too many or too few
    // arguments disturbs those after it. The seed is 2^64 - 1, the largest value 64 unsigned bits
    // can hold.
    CommandLine c =
        parseOk({"--offscreen", "--fast", "--frames", "300", "--seed=18446744073709551615", "--level=7",
                 "--screenshot", "out.png", "--input=in.txt", "--dump", "d.json", "--data-dir", "/tmp/d",
                 "--assets=/a", "--mute", "--no-ads", "--size", "1366x768"});
    EXPECT_EQ(c.video(), engine::RunOptions::Video::Offscreen);
    EXPECT_EQ(c.width, 1366);
    EXPECT_EQ(c.height, 768);
    EXPECT_TRUE(c.fast);
    EXPECT_EQ(c.frames, 300);
    // ASSERT stops the test here because the next line dereferences the seed.
    ASSERT_TRUE(c.seed);
    EXPECT_EQ(*c.seed, 18446744073709551615ull);
    EXPECT_EQ(c.level, 7);
    EXPECT_EQ(c.screenshot, "out.png");
    EXPECT_EQ(c.input, "in.txt");
    EXPECT_EQ(c.dump, "d.json");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_EQ(c.assets, "/a");
    EXPECT_TRUE(c.mute);
    EXPECT_TRUE(c.noAds);

    EXPECT_EQ(parseOk({"--headless"}).video(), engine::RunOptions::Video::Headless);
    EXPECT_EQ(parseOk({"--size=48x16384"}).height, 16384);
    EXPECT_TRUE(parseOk({"--fullscreen"}).fullscreen);
    EXPECT_TRUE(parseOk({"--windowed"}).windowed);
    EXPECT_TRUE(parseOk({"--help"}).help);
    EXPECT_TRUE(parseOk({"-h"}).help);
    EXPECT_TRUE(parseOk({"--version"}).version);
    EXPECT_EQ(parseOk({"--frames=0"}).frames, 0);
    EXPECT_EQ(*parseOk({"--seed", "0"}).seed, 0u);
    // 1.5, 3 and 1 are exact in a float, so plain equality works. Without the flag density is 0,
    // outside the accepted 1 to 4.
    EXPECT_EQ(parseOk({"--density", "1.5"}).density, 1.5f);
    EXPECT_EQ(parseOk({"--density=3"}).density, 3.0f);
    EXPECT_EQ(parseOk({"--density=1."}).density, 1.0f);
    EXPECT_EQ(parseOk({}).density, 0.0f);
    // A value may itself start with dashes when given separately.
    EXPECT_EQ(parseOk({"--dump", "--odd-name.json"}).dump, "--odd-name.json");
}

TEST(CommandLineTest, BadArgumentsNameTheFlag) {
    // Two rows probe number limits: 18446744073709551616 is 2^64, one above the largest seed, and
    // 3000000000 exceeds 2147483647, the top of a signed 32-bit integer. For --bogus=3 the message
    // must name the flag without its value.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--bogus=3"}, "unknown flag '--bogus'"},
        {{"level"}, "unexpected argument 'level'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames=ten"}, "--frames needs a whole number"},
        {{"--frames=10.5"}, "--frames needs a whole number"},
        {{"--seed=-3"}, "--seed needs an unsigned"},
        {{"--seed", "18446744073709551616"}, "--seed needs an unsigned"},
        {{"--level", "0"}, "--level needs a level number >= 1"},
        {{"--level", "3000000000"}, "--level needs a level number"},
        {{"--level="}, "--level needs a level number"},
        {{"--fast=yes"}, "--fast takes no value"},
        {{"--screenshot="}, "--screenshot needs a non-empty value"},
        {{"--input"}, "--input needs a value"},
        {{"--headless", "--offscreen"}, "exclude each other"},
        {{"--windowed", "--fullscreen"}, "exclude each other"},
        // Nothing is drawn headless: a screenshot could never be written.
        {{"--headless", "--screenshot", "a.png"}, "--headless and --screenshot exclude each other"},
        {{"--density", "0.5"}, "--density needs a ratio from 1 to 4"},
        {{"--density=4.5"}, "--density needs a ratio from 1 to 4"},
        {{"--density=1,5"}, "--density needs a ratio from 1 to 4"},
        {{"--density=2x"}, "--density needs a ratio from 1 to 4"},
        {{"--density=1.2.3"}, "--density needs a ratio from 1 to 4"},
        {{"--density=."}, "--density needs a ratio from 1 to 4"},
        {{"--density=-2"}, "--density needs a ratio from 1 to 4"},
        {{"--density=nan"}, "--density needs a ratio from 1 to 4"},
        {{"--size", "1920"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=1920x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=x1080"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=-5x100"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=10x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=20000x100"}, "--size needs WIDTHxHEIGHT"},
        {{"--size=1920X1080"}, "--size needs WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        // The rows share these checks, so the trace tells which one failed.
        SCOPED_TRACE(c.mentions);
        std::string err;
        EXPECT_FALSE(parseCommandLine(c.args, &err));
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST(CommandLineTest, HelpListsEveryFlagOnItsOwnLine) {
    std::string help = engine::helpText();
    for (const char* flag :
         {"--help", "--version", "--fullscreen", "--windowed", "--mute", "--data-dir", "--assets", "--no-ads",
          "--headless", "--offscreen", "--seed", "--frames", "--fast", "--level", "--size", "--density",
          "--screenshot", "--input", "--dump"}) {
        SCOPED_TRACE(flag);
        // The trailing space keeps a longer flag with the same beginning from matching. find
        // returns the first hit, and the newline check requires that hit to start a line.
        size_t at = help.find(std::string("  ") + flag + " ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(help[at - 1], '\n');
    }
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
    const char* argv[] = {"bonbon", "--frames", "5"};
    std::string err;
    // The count of 3 includes the program name, which would be rejected as an argument just like
    // the bare 'level' above.
    auto c = parseCommandLine(3, argv, &err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->frames, 5);
}
