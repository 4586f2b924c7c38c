#pragma once
// Reads an image's size from its header without decoding it, so a headless run need not
// decode pictures it never draws.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

enum class ProbeResult {
    Ok,         // width and height set
    Malformed,  // a PNG or JPEG whose header is broken or truncated; `whyNot` says how
    Unknown,    // not a format probed here (or a size only the full decoder can tell)
};

// PNG: the IHDR size, after checking the chunks up to the end of the image data are whole.
// JPEG: the size in the frame header, which must come before the first scan.
ProbeResult probeImageSize(const uint8_t* data, size_t size, int& width, int& height, std::string* whyNot);
// Same for a file; reads only the headers (and for PNG the chunk headers).
ProbeResult probeImageFile(const std::string& path, int& width, int& height, std::string* whyNot);

}  // namespace engine
