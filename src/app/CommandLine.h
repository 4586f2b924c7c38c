#pragma once
// The game's command line: flags for players and flags for tests and tools. Values come as
// `--flag value` or `--flag=value`; a flag without a value refuses one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"

namespace engine {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool offscreen = false;
    bool windowed = false;
    bool fullscreen = false;
    bool fast = false;
    bool mute = false;
    bool noAds = false;
    bool backButton = false;
    int64_t frames = -1;           // -1: not given (run until the game ends)
    std::optional<uint64_t> seed;  // absent: seed from the clock
    int level = 0;                 // 0: not given; else >= 1
    std::string levelFile;         // a level file to try, played as `level` (or the number it is named by)
    int width = 0, height = 0;     // --size; 0: not given
    float density = 0;             // --density; 0: not given (the browser adapts it)
    std::string screenshot;
    std::string input;
    std::string dump;
    std::string dataDir;
    std::string assets;

    // The video mode these flags ask for (window unless headless or offscreen).
    RunOptions::Video video() const;
};

// Parses the arguments after the program name. On failure returns nullopt and sets `error`
// to one line naming the flag and what is wrong with it.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string* error);
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error);

// Usage text: a line for every flag.
std::string helpText(const std::string& program = "bonbon");

}  // namespace engine
