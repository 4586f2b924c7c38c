// Bakes assets/fonts/fonts.txt: bitmap fonts rasterised with FreeType, and plain font copies.
//
//   <name>.fnt font=<file> package=<debian package> size=<px> [outline=<px>] [shadow=<px>]
//              [fill=<rrggbb>] [outlineColor=<rrggbb>] [fillBottom=<rrggbb>]
//              [atlas=<atlas>]
//   <name>.ttf font=<file> package=<debian package> copy=1
// atlas= also hands the page, cut to where its glyphs lie, to that atlas (the returned list),
// so labels of the font draw from the atlas among its pictures; the page file stays too.
// Font files are looked up by file name under /usr/share/fonts (and /usr/local/share/fonts).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "AtlasBuilder.h"

std::vector<std::pair<std::string, AtlasFrame>> bakeFonts(const std::filesystem::path& recipeFile,
                                                          const std::filesystem::path& root);
