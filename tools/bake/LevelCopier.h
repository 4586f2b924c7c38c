// Copies the level files assets/levels/<n>.json to <root>/res/Level/<n>.json.
#pragma once

#include <filesystem>

// Returns how many files were copied; names that are not <number>.json are skipped.
int copyLevels(const std::filesystem::path& levelDir, const std::filesystem::path& root);
