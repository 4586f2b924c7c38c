// Command line: engine::parseCommandLine on arbitrary arguments (the input split at NUL
// bytes). An accepted line obeys the flags' own rules; a refused one says why in one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) args.push_back(std::move(current));

    std::string error = "unset";
    auto line = engine::parseCommandLine(args, &error);

    // The argc/argv entry point must agree (NUL-free by construction).
    std::vector<const char*> argv{"bonbon"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::string error2;
    auto line2 = engine::parseCommandLine(static_cast<int>(argv.size()), argv.data(), &error2);
    FUZZ_CHECK(line.has_value() == line2.has_value() && (line || error == error2),
               "argv and vector disagree");

    if (!line) {
        FUZZ_CHECK(!error.empty() && error != "unset", "refused without a reason");
        return 0;
    }
    const auto& c = *line;
    FUZZ_CHECK(!(c.headless && c.offscreen), "--headless with --offscreen accepted");
    FUZZ_CHECK(!(c.windowed && c.fullscreen), "--windowed with --fullscreen accepted");
    FUZZ_CHECK(c.level == 0 || c.level >= 1, "level %d", c.level);
    FUZZ_CHECK(c.frames >= -1, "frames %lld", static_cast<long long>(c.frames));
    FUZZ_CHECK(args.size() > 0 || (c.frames == -1 && c.level == 0 && !c.seed && c.assets.empty()),
               "values from no arguments");
    if (c.headless)
        FUZZ_CHECK(c.video() == engine::RunOptions::Video::Headless, "headless without headless video");
    return 0;
}
