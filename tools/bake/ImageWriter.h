// Writes pictures as PNG (straight alpha) or baseline JPEG (alpha dropped).
#pragma once

#include <filesystem>

#include "Image.h"

void writePng(const Image& image, const std::filesystem::path& file);
void writeJpeg(const Image& image, const std::filesystem::path& file, int quality = 90);
// Picks the writer by the file's extension (.jpg/.jpeg or .png).
void writePicture(const Image& image, const std::filesystem::path& file);
