// Bakes assets/fonts/fonts.txt: bitmap fonts rasterised with FreeType, and plain font copies.
//
//   <name>.fnt font=<file> package=<debian package> size=<px> [outline=<px>] [shadow=<px>]
//              [fill=<rrggbb>] [outlineColor=<rrggbb>] [fillBottom=<rrggbb>]
//   <name>.ttf font=<file> package=<debian package> copy=1
// Font files are looked up by file name under /usr/share/fonts (and /usr/local/share/fonts).
#pragma once

#include <filesystem>

void bakeFonts(const std::filesystem::path& recipeFile, const std::filesystem::path& root);
