/*
 * Lists the level numbers found as JSON file names in the asset root's level folder.
 */
#include "LevelFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "board/Constants.h"

namespace playbot {

std::vector<int> shippedLevels(const std::string& assetRoot) {
    namespace fs = std::filesystem;
    std::vector<int> levels;
    std::error_code ec;
    // The error_code overloads end the loop on a missing folder instead of throwing.
    for (fs::directory_iterator it(fs::path(assetRoot) / "res" / levelPath, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string stem = file.stem().string();
        // Takes 7.json but not 07.json; four digits at most also keep std::stoi in range.
        if (file.extension() != ".json" || stem.empty() || stem.size() > 4 || stem[0] == '0' ||
            !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        levels.push_back(std::stoi(stem));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace playbot
