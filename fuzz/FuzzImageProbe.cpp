// Image headers: probeImageSize on arbitrary bytes. The probe must give the same answer for
// the bytes in memory and in a file, and hold to its own contract (a size only with Ok, a
// reason only with Malformed). Whether the decoder agrees is fuzz_image_decode's part: the
// decoder runs some hundred times slower than the probe.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/internal/ImageProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchDir dir;
    static const bool ready = [] {
        fuzz::quietLog();
        return true;
    }();
    (void)ready;

    int width = -1, height = -1;
    std::string why;
    const engine::ProbeResult result = engine::probeImageSize(data, size, width, height, &why);
    const std::string file = dir.path() + "/picture";
    fuzz::writeFile(file, std::string(reinterpret_cast<const char*>(data), size));
    int fileWidth = -1, fileHeight = -1;
    std::string fileWhy;
    const engine::ProbeResult fromFile = engine::probeImageFile(file, fileWidth, fileHeight, &fileWhy);
    FUZZ_CHECK(fromFile == result && fileWidth == width && fileHeight == height && fileWhy == why,
               "memory and file disagree: %d %dx%d \"%s\" / %d %dx%d \"%s\"", static_cast<int>(result), width,
               height, why.c_str(), static_cast<int>(fromFile), fileWidth, fileHeight, fileWhy.c_str());

    switch (result) {
        case engine::ProbeResult::Ok:
            FUZZ_CHECK(width > 0 && height > 0 && why.empty(), "size %dx%d, \"%s\"", width, height,
                       why.c_str());
            break;
        case engine::ProbeResult::Malformed:
            FUZZ_CHECK(!why.empty() && width == -1 && height == -1,
                       "malformed without a reason or with a size");
            break;
        case engine::ProbeResult::Unknown:
            FUZZ_CHECK(width == -1 && height == -1, "unknown, with a size");
            break;
    }
    return 0;
}
