// Packs rendered frames into one atlas texture and writes it with its frame list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"

struct AtlasFrame {
    std::string name;  // frame name; empty for a picture file's copy
    Image image;
    // A picture file also written on its own (path under the asset root, "res/bar.png"):
    // listed under "images" at 1 texel a unit, so a sprite made from that file draws from
    // the atlas and batches with its frames.
    std::string file;
};

struct AtlasResult {
    int width = 0;
    int height = 0;
    std::vector<std::string> frameNames;
};

// Writes <dir>/<stem>.png and <dir>/<stem>.plist. scale = texels per design unit.
// Throws when the frames do not fit a maxSize x maxSize texture.
AtlasResult writeAtlas(const std::vector<AtlasFrame>& frames, const std::filesystem::path& dir,
                       const std::string& stem, double scale, int maxSize = 2048);
