/*
 * Copies number-named JSON files into the resource tree, overwriting older copies; the target
 * folder is made even when there are no levels.
 */
#include "LevelCopier.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

int copyLevels(const fs::path& levelDir, const fs::path& root) {
    const fs::path target = root / "res" / "Level";
    fs::create_directories(target);
    if (!fs::is_directory(levelDir)) return 0;
    int copied = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(levelDir)) {
        const std::string stem = entry.path().stem().string();
        // 12.json passes, 12a.json does not. The lambda takes unsigned char because isdigit is
        // undefined for negative values.
        if (entry.path().extension() != ".json" || stem.empty() ||
            !std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
        ++copied;
    }
    return copied;
}
