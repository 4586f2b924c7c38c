/*
 * Formats printf-style messages and writes those at or above a process-wide level to stderr as
 * single lines. Both log and format pass their argument list to vformat, which measures the text
 * and builds the string.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

LogLevel& currentLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

const char* tagOf(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Silent:
            break;
    }
    return "";
}

}  // namespace

void setLogLevel(LogLevel level) { currentLevel() = level; }

LogLevel logLevel() { return currentLevel(); }

void log(LogLevel level, const char* fmt, ...) {
    // A Silent message needs its own test: with the level also at Silent, 4 < 4 is false and it
    // would be printed with an empty tag.
    if (level == LogLevel::Silent || level < currentLevel()) return;
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    // One write per line, so lines from the game and the libraries do not interleave.
    std::string line = "[bonbon] ";
    line += tagOf(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass works on a copy and args stays usable
    // for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // The count leaves out the terminator: 255 characters still fit in small, while 256 need the
    // second pass with 257 bytes.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

}  // namespace engine
