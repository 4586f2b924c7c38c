// Bakes assets/art/manifest.txt: renders every SVG and writes atlases and image files.
//
// Manifest line: <name> svg=<file under assets/art> w=<units> h=<units> to=<targets>
// targets, comma separated: an atlas name (gameplay, panelplist, panelsnew, worlds,
// tilelist) makes the picture a frame of that atlas, rendered at the atlas scale;
// "image" writes it as a picture file (PNG, or JPEG for .jpg names) at 1 texel a unit.
// Optional: texels=<n> renders the image file at n texels a unit instead; atlas=<atlas>
// also packs the image file's picture into that atlas (see "images" in AtlasBuilder.cpp),
// for pictures drawn among that atlas's frames.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AtlasBuilder.h"

struct ArtSummary {
    std::set<std::string> frames;  // every atlas frame written
    size_t images = 0;
};

// `extra` holds pictures made elsewhere (font pages) for the named atlases.
ArtSummary bakeArt(const std::filesystem::path& artDir, const std::filesystem::path& root, unsigned threads,
                   std::vector<std::pair<std::string, AtlasFrame>> extra = {});
