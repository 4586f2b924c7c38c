// Image headers against the decoder the game uses (SDL_image): a size the probe reads must
// be the decoder's; a file it calls malformed the decoder must refuse, or a headless run
// would refuse art that a window shows. Only inputs the probe takes for a PNG or a JPEG are
// decoded; the rest cost nothing, so the fuzzer spends its time where the two can differ.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/internal/ImageProbe.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

constexpr int64_t kMostPixels = 1 << 16;

// The bytes as an SDL stream whose short reads leave zeros in the rest of the buffer. SDL_image's
// PNG reader ignores short reads; on a cut file it would otherwise see one stale chunk forever
// (the game probes first for that reason). Zeros make it fail where the file ends.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

size_t readZeroFilled(SDL_RWops* rw, void* out, size_t size, size_t count) {
    auto* b = static_cast<Bytes*>(rw->hidden.unknown.data1);
    const size_t want = size * count;
    const size_t n = std::min(want, b->size - b->at);
    std::memcpy(out, b->data + b->at, n);
    std::memset(static_cast<uint8_t*>(out) + n, 0, want - n);
    b->at += n;
    return size ? n / size : 0;
}

Sint64 seekBytes(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* b = static_cast<Bytes*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(b->at)
                                                : static_cast<Sint64>(b->size);
    const Sint64 to = base + offset;
    if (to < 0 || to > static_cast<Sint64>(b->size)) return SDL_SetError("seek out of range");
    b->at = static_cast<size_t>(to);
    return to;
}

Surface decode(const uint8_t* data, size_t size) {
    Bytes bytes{data, size};
    SDL_RWops* rw = SDL_AllocRW();
    FUZZ_CHECK(rw, "no stream");
    rw->hidden.unknown.data1 = &bytes;
    rw->read = readZeroFilled;
    rw->seek = seekBytes;
    rw->size = [](SDL_RWops* r) {
        return static_cast<Sint64>(static_cast<Bytes*>(r->hidden.unknown.data1)->size);
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* r) {
        SDL_FreeRW(r);
        return 0;
    };
    rw->type = SDL_RWOPS_UNKNOWN;
    // As IMG_Load takes a PNG or JPEG: its format check, then that format's loader. (IMG_Load
    // would go on to try other formats, which is no concern of the probe; some leak on garbage.)
    const bool png = size >= 1 && data[0] == 0x89;
    Surface s(nullptr, SDL_FreeSurface);
    if (png ? IMG_isPNG(rw) : IMG_isJPG(rw)) s.reset(png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    return s;
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::quietLog();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)ready;

    int width = -1, height = -1;
    std::string why;
    const engine::ProbeResult result = engine::probeImageSize(data, size, width, height, &why);
    switch (result) {
        case engine::ProbeResult::Ok: {
            // A large picture costs a decode of milliseconds and shows nothing a small one does not.
            if (static_cast<int64_t>(width) * height > kMostPixels) break;
            Surface s = decode(data, size);
            if (s)
                FUZZ_CHECK(s->w == width && s->h == height, "probe %dx%d, decoder %dx%d", width, height, s->w,
                           s->h);
            break;
        }
        case engine::ProbeResult::Malformed: {
            // For a PNG the decoder's allocation follows the IHDR size: keep it small.
            if (size >= 24 && data[0] == 0x89 &&
                static_cast<uint64_t>(be32(data + 16)) * be32(data + 20) > kMostPixels)
                break;
            Surface s = decode(data, size);
            FUZZ_CHECK(!s, "called malformed (%s), but the decoder reads %dx%d", why.c_str(), s->w, s->h);
            break;
        }
        case engine::ProbeResult::Unknown:
            break;
    }
    return 0;
}
