// Bakes assets/art/manifest.txt: renders every SVG and writes atlases and image files.
//
// Manifest line: <name> svg=<file under assets/art> w=<units> h=<units> to=<targets>
// targets, comma separated: an atlas name (gameplay, panelplist, panelsnew, worlds,
// tilelist) makes the picture a frame of that atlas, rendered at the atlas scale;
// "image" writes it as a picture file (PNG, or JPEG for .jpg names) at 1 texel a unit.
// Optional: texels=<n> renders the image file at n texels a unit instead.
#pragma once

#include <filesystem>
#include <set>
#include <string>

struct ArtSummary {
    std::set<std::string> frames;  // every atlas frame written
    size_t images = 0;
};

ArtSummary bakeArt(const std::filesystem::path& artDir, const std::filesystem::path& root, unsigned threads);
