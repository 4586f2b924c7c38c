// Bakes assets/sound/sounds.txt: every line one synthesised sound file.
#pragma once

#include <filesystem>

void bakeSounds(const std::filesystem::path& recipeFile, const std::filesystem::path& root, unsigned threads);
