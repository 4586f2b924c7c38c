/*
 * Writes an Image to disk as PNG through stb or as JPEG through libjpeg, picking by file
 * extension, creating missing folders and throwing when the file cannot be opened or the PNG
 * cannot be written.
 */
#include "ImageWriter.h"

#include <jpeglib.h>
#include <stb_image_write.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

void writePng(const Image& image, const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The last argument is the row stride: rows lie end to end, 4 bytes a texel.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        throw std::runtime_error("cannot write " + file.string());
}

void writeJpeg(const Image& image, const fs::path& file, int quality) {
    fs::create_directories(file.parent_path());
    // Declared before the compressor, so the file stays open until libjpeg has finished with it.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out.get());
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the quality, so jpeg_set_quality comes after
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which moves the loop on.
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = image.at(0, static_cast<int>(info.next_scanline));
        // JPEG has no alpha: the fourth byte is dropped without blending, so clear texels show
        // their stored colour.
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = src[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

// The match is exact and lower case; other extensions get PNG data.
void writePicture(const Image& image, const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".jpg" || ext == ".jpeg")
        writeJpeg(image, file);
    else
        writePng(image, file);
}
