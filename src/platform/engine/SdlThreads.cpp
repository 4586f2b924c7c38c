#include "platform/engine/internal/SdlThreads.h"

#include <SDL.h>

namespace engine {

void prepareSdlForThreads() {
    // Each of these answers once, from a cache of its own: the processor's features (read
    // by the audio converters, the blitters and aligned allocation), its count, the clock.
    (void)SDL_HasSSE2();
    (void)SDL_SIMDGetAlignment();
    (void)SDL_GetCPUCount();
    (void)SDL_GetTicks64();
}

}  // namespace engine
