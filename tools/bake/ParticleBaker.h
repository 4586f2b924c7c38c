// Bakes assets/art/particles.txt into particle files, one a line:
//   <particle file name> texture=<image name> key=value ... (keys as in the file format)
#pragma once

#include <filesystem>

// The texture each file names must already be in the root; throws otherwise.
void bakeParticles(const std::filesystem::path& recipeFile, const std::filesystem::path& root);
