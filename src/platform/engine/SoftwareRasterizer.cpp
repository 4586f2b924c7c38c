#include "platform/engine/internal/SoftwareRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/engine/Log.h"

namespace engine {

namespace {

// Measured on software GL: two threads draw a 480 x 800 level in 6 ms, four a 1080 x 1920
// one in 15 ms.
constexpr double kPixelsPerThread = 512.0 * 1024.0;
constexpr int kFewest = 2;
// Mesa's own ceiling.
constexpr int kMost = 16;

}  // namespace

int rasterizerThreads(double pixels, int cores) {
    const int most = std::clamp(cores, 1, kMost);
    const int wanted = static_cast<int>(std::ceil(std::max(pixels, 0.0) / kPixelsPerThread));
    return std::clamp(wanted, std::min(kFewest, most), most);
}

void sizeSoftwareRasterizer(double pixels) {
    if (std::getenv("LP_NUM_THREADS")) return;
    const std::string threads = std::to_string(rasterizerThreads(pixels, SDL_GetCPUCount()));
    ::setenv("LP_NUM_THREADS", threads.c_str(), 0);
    ENGINE_LOG_DEBUG("software GL, if that is the driver: %s threads", threads.c_str());
}

}  // namespace engine
