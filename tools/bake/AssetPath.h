// Where a name the game asks for lives in the asset root. The game tries <root>/<name>,
// then <root>/res/<name>, then <root>/res/panelccs/<name>; the baker writes names that
// start with "res/" as they stand and all others under "res/".
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path assetPath(const std::filesystem::path& root, const std::string& name) {
    if (name.rfind("res/", 0) == 0) return root / name;
    return root / "res" / name;
}
