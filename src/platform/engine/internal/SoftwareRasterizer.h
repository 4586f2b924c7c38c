#pragma once
// Mesa's software rasteriser (llvmpipe) starts a thread per core and wakes every one of them
// for each frame drawn, whatever its size: on a machine without a GPU a still menu's few
// moving frames then wake the process hundreds of times a second. A phone-sized window is
// drawn in time by two. Other drivers do not read the setting.
namespace engine {

// Threads for a window of `pixels`, about half a million pixels each, on `cores` cores.
int rasterizerThreads(double pixels, int cores);

// Sets LP_NUM_THREADS for the window about to open, unless the player set it. Read when the
// GL driver starts, so it must come before the first window.
void sizeSoftwareRasterizer(double pixels);

}  // namespace engine
