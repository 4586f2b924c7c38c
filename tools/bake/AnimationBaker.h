// Bakes assets/art/animations.txt into the frame animation files.
//
// Line: <animation name> file=<plist stem under res/assests> frames=<format>:<first>-<last>
//       [delay=<seconds per frame>] [loops=<n>]
// e.g. frames=match5_%d.png:1-6 names match5_1.png .. match5_6.png.
#pragma once

#include <filesystem>
#include <set>
#include <string>

// Every frame an animation names must be in atlasFrames; throws otherwise.
void bakeAnimations(const std::filesystem::path& recipeFile, const std::filesystem::path& root,
                    const std::set<std::string>& atlasFrames);
