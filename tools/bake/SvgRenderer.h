// Renders an SVG file with librsvg into a straight-alpha picture of a given texel size.
#pragma once

#include <filesystem>

#include "Image.h"

// The SVG's viewBox (or width/height) is stretched to width x height texels.
Image renderSvg(const std::filesystem::path& file, int width, int height);
