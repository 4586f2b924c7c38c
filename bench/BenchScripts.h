#pragma once
// The recorded input scripts the benchmarks replay, read as the recorder wrote them: each
// says in its first line where its run ends ("stop with --frames N"), so a benchmark that
// replays one follows the script when a new recording replaces it.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace benchscripts {

inline std::string path(const std::string& name) {
    return std::string(BONBON_BENCH_FIXTURES) + "/scripts/" + name;
}

// The frame the script's run stops at, or -1 when the script does not say.
inline int64_t endFrame(const std::string& name) {
    std::ifstream in(path(name));
    const std::string marker = "--frames ";
    for (std::string line; std::getline(in, line) && line.rfind('#', 0) == 0;) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        std::istringstream number(line.substr(at + marker.size()));
        int64_t frames = -1;
        if (number >> frames && frames > 0) return frames;
    }
    return -1;
}

}  // namespace benchscripts
