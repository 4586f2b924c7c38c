#include "platform/engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/internal/ImageProbe.h"
#include "platform/engine/internal/RenderBackend.h"
#include "platform/engine/internal/SdlThreads.h"

namespace engine {

namespace {

// A decoder that fails sets SDL's error text, kept per thread; SDL frees it only for threads
// it made itself, so a worker of ours drops it before it ends. Never on the main thread: the
// current GL context is kept there too.
void releaseThreadState() { SDL_TLSCleanup(); }

// The processors this process may run on: fewer than the machine has under taskset or a
// container's cpuset, where more decoders than that would only take turns.
size_t usableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return size_t(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

namespace {
// Larger than any texture a GL ES 2 device is sure to take; also caps memory on bad input.
constexpr int kMaxTextureSide = 8192;

bool sizeInRange(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes an image to RGBA32 with rows packed tight (pitch == width * 4); null, with the
// reason in IMG_GetError, when it cannot be decoded or is too large.
Surface loadRGBA(const std::string& path) {
    // SDL_image's PNG reader ignores short reads: a file cut inside a chunk that libpng may
    // skip has it read the same stale chunk forever. The probe walks the chunks first.
    int width = 0, height = 0;
    std::string why;
    switch (probeImageFile(path, width, height, &why)) {
        case ProbeResult::Malformed:
            SDL_SetError("%s", why.c_str());
            return nullptr;
        case ProbeResult::Ok:
            // Refused before a decoder allocates for it.
            if (!sizeInRange(width, height)) {
                SDL_SetError("image size %dx%d is out of range", width, height);
                return nullptr;
            }
            break;
        case ProbeResult::Unknown:
            break;
    }
    Surface s(IMG_Load(path.c_str()));
    if (!s) return nullptr;
    // Converting also gives a surface that needs no locking.
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s.get())) {
        s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!s) return nullptr;
    }
    if (!sizeInRange(s->w, s->h)) {
        SDL_SetError("image size %dx%d is out of range", s->w, s->h);
        return nullptr;
    }
    auto* px = static_cast<uint8_t*>(s->pixels);
    const size_t row = static_cast<size_t>(s->w) * 4;
    if (static_cast<size_t>(s->pitch) != row)
        for (int y = 1; y < s->h; ++y)
            std::memmove(px + y * row, px + static_cast<size_t>(y) * s->pitch, row);
    return s;
}

void premultiply(uint8_t* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;  // unchanged, and most texels of an atlas are opaque or clear
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::create(int width, int height, const uint8_t* premultiplied,
                                             std::string key) {
    std::shared_ptr<Texture2D> texture(new Texture2D());
    texture->width_ = width;
    texture->height_ = height;
    texture->key_ = std::move(key);
    Director& director = Director::getInstance();
    texture->id_ = director.getRenderer().createTexture(width, height, premultiplied);
    // The id may be one a texture on screen had: the same draw list would show new pixels.
    director.redrawNextFrame();
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::createFromRGBA(int width, int height, std::vector<uint8_t> rgba,
                                                     std::string key) {
    if (!sizeInRange(width, height) ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOG_ERROR("Texture2D: \"%s\": bad size %dx%d for %zu bytes", key.c_str(), width, height,
                         rgba.size());
        return nullptr;
    }
    // No file to decode again, so the alpha is kept from the start.
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    premultiply(rgba.data(), alpha.size());
    auto texture = create(width, height, rgba.data(), std::move(key));
    texture->alpha_ = std::move(alpha);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::createFromFile(const std::string& path, std::string* whyNot) {
    auto refuse = [&](const std::string& why) {
        if (whyNot) *whyNot = "cannot decode \"" + path + "\": " + why;
        return nullptr;
    };
    std::shared_ptr<Texture2D> texture;
    if (Director::getInstance().getRenderer().isNull()) {
        // Nothing is drawn: the size is all that is needed.
        int width = 0, height = 0;
        std::string why;
        switch (probeImageFile(path, width, height, &why)) {
            case ProbeResult::Malformed:
                return refuse(why);
            case ProbeResult::Ok:
                if (!sizeInRange(width, height))
                    return refuse("image size " + std::to_string(width) + "x" + std::to_string(height) +
                                  " is out of range");
                texture = create(width, height, nullptr, path);
                break;
            case ProbeResult::Unknown:
                break;
        }
    }
    if (!texture) {
        Surface surface = loadRGBA(path);
        if (!surface) return refuse(IMG_GetError());
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        premultiply(pixels, static_cast<size_t>(surface->w) * surface->h);
        texture = create(surface->w, surface->h, pixels, path);
    }
    texture->sourceFile_ = path;
    return texture;
}

Texture2D::~Texture2D() {
    // At exit the director (and its renderer) may be gone before the last texture.
    if (id_ == 0) return;
    if (Director* director = Director::instanceIfAlive()) director->getRenderer().destroyTexture(id_);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (alpha_.empty()) loadAlpha();
    return alpha_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::loadAlpha() const {
    alpha_.assign(static_cast<size_t>(width_) * height_, 0);
    Surface surface = loadRGBA(sourceFile_);
    if (!surface || surface->w != width_ || surface->h != height_) {
        ENGINE_LOG_ERROR("Texture2D: no alpha for \"%s\": %s", sourceFile_.c_str(),
                         surface ? "the file changed size" : IMG_GetError());
        return;
    }
    const auto* px = static_cast<const uint8_t*>(surface->pixels);
    for (size_t i = 0; i < alpha_.size(); ++i) alpha_[i] = px[i * 4 + 3];
}

bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    Surface surface = loadRGBA(path);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    const auto* px = static_cast<const uint8_t*>(surface->pixels);
    rgba.assign(px, px + static_cast<size_t>(width) * height * 4);
    return true;
}

// Decodes started ahead of need. Each file has its slot; a worker fills it and says so.
struct TextureCache::Prefetch {
    struct Slot {
        std::string path;  // lexically normal
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        bool done = false, ok = false, taken = false;
    };
    std::vector<Slot> slots;
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};      // a run that ends early does not wait for the rest
    size_t urgent = 0, urgentDone = 0;  // slots [0, urgent) are decoded before any other starts
    std::vector<std::thread> workers;

    void work() {
        for (size_t i = next++; i < slots.size() && !stop; i = next++) {
            if (i >= urgent) {
                std::unique_lock lock(mutex);
                finished.wait(lock, [&] { return stop || urgentDone >= urgent; });
                if (stop) return;
            }
            Surface surface = loadRGBA(slots[i].path);
            std::vector<uint8_t> pixels;
            if (surface) {
                auto* px = static_cast<uint8_t*>(surface->pixels);
                const size_t count = static_cast<size_t>(surface->w) * surface->h;
                premultiply(px, count);
                pixels.assign(px, px + count * 4);
            }
            std::lock_guard lock(mutex);
            slots[i].ok = surface != nullptr;
            if (surface) {
                slots[i].width = surface->w;
                slots[i].height = surface->h;
                slots[i].pixels = std::move(pixels);
            }
            slots[i].done = true;
            if (i < urgent) ++urgentDone;
            finished.notify_all();
        }
    }
    ~Prefetch() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        finished.notify_all();
        for (std::thread& t : workers) t.join();
    }
};

namespace {
std::string normalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}
}  // namespace

TextureCache::TextureCache() {
    // Textures release their ids through the director's renderer, so the director must
    // outlive this cache: constructing it first makes it destroyed last.
    Director::getInstance();
}

TextureCache::~TextureCache() = default;

void TextureCache::prefetchImages(const std::vector<std::string>& names, size_t first) {
#ifdef __EMSCRIPTEN__
    (void)names;  // no threads in the browser build: decoded when asked for, as before
    (void)first;
#else
    auto prefetch = std::make_unique<Prefetch>();
    for (size_t n = 0; n < names.size(); ++n) {
        if (n == first) prefetch->urgent = prefetch->slots.size();
        const std::string& name = names[n];
        std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty() || textures_.count(path)) continue;
        path = normalPath(path);
        if (std::none_of(prefetch->slots.begin(), prefetch->slots.end(),
                         [&](const Prefetch::Slot& s) { return s.path == path; }))
            prefetch->slots.push_back({std::move(path), {}, 0, 0, false, false, false});
    }
    if (first >= names.size()) prefetch->urgent = prefetch->slots.size();
    if (prefetch->slots.empty()) return;
    prepareSdlForThreads();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);  // set up here, not racing on the workers
    // The calling thread goes on to make the display meanwhile: leave it a processor.
    const size_t workers = std::clamp<size_t>(usableProcessors() - 1, 1, prefetch->slots.size());
    Prefetch* p = prefetch.get();
    prefetch_.reset();  // an earlier one is finished with first
    for (size_t i = 0; i < workers; ++i)
        p->workers.emplace_back([p] {
            p->work();
            releaseThreadState();
        });
    prefetch_ = std::move(prefetch);
#endif
}

void TextureCache::discardPrefetched() { prefetch_.reset(); }

bool TextureCache::takePrefetched(const std::string& path, int& width, int& height,
                                  std::vector<uint8_t>& pixels) {
    if (!prefetch_) return false;
    Prefetch& p = *prefetch_;
    const std::string key = normalPath(path);
    auto slot =
        std::find_if(p.slots.begin(), p.slots.end(), [&](const Prefetch::Slot& s) { return s.path == key; });
    if (slot == p.slots.end() || slot->taken) return false;
    std::unique_lock lock(p.mutex);
    p.finished.wait(lock, [&] { return slot->done; });
    slot->taken = true;
    if (!slot->ok) return false;
    width = slot->width;
    height = slot->height;
    pixels = std::move(slot->pixels);
    return true;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name) {
    std::string why;
    bool first = false;
    auto texture = load(name, &why, first);
    if (!texture && first) ENGINE_LOG_ERROR("TextureCache: %s", why.c_str());
    return texture;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name, std::string* whyNot) {
    bool first = false;
    return load(name, whyNot, first);
}

std::shared_ptr<Texture2D> TextureCache::load(const std::string& name, std::string* whyNot,
                                              bool& firstFailure) {
    const uint64_t generation = FileUtils::getInstance().lookupGeneration();
    if (generation != generation_) {
        resolved_.clear();
        failed_.clear();
        generation_ = generation;
    }
    if (auto it = failed_.find(name); it != failed_.end()) {
        if (whyNot) *whyNot = it->second;
        return nullptr;
    }
    auto fail = [&](std::string why) {
        if (whyNot) *whyNot = why;
        failed_.emplace(name, std::move(why));
        firstFailure = true;
        return nullptr;
    };
    auto known = resolved_.find(name);
    std::string path =
        known != resolved_.end() ? known->second : FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) return fail("image \"" + name + "\" not found");
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string why;
    std::shared_ptr<Texture2D> texture;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!Director::getInstance().getRenderer().isNull() && takePrefetched(path, width, height, pixels)) {
        texture = Texture2D::create(width, height, pixels.data(), path);
        texture->sourceFile_ = path;
    } else {
        texture = Texture2D::createFromFile(path, &why);
    }
    if (!texture) return fail(why);
    textures_.emplace(path, texture);
    resolved_.emplace(name, std::move(path));
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& names) {
    // The null renderer reads only image sizes, which is cheap enough one by one.
    if (Director::getInstance().getRenderer().isNull()) return;
    struct Job {
        std::string path;
        Surface surface;
        std::vector<uint8_t> prefetched;  // when decoded ahead: premultiplied pixels
        int width = 0, height = 0;
    };
    std::vector<Job> jobs;
    for (const std::string& name : names) {
        std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty() || textures_.count(path)) continue;
        if (std::none_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == path; }))
            jobs.push_back({std::move(path), nullptr, {}, 0, 0});
    }
    if (jobs.empty()) return;
    std::vector<Job> ahead;  // decoded by a prefetch: only uploaded here
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (takePrefetched(it->path, it->width, it->height, it->prefetched)) {
            ahead.push_back(std::move(*it));
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
    for (Job& job : ahead) {
        auto texture = Texture2D::create(job.width, job.height, job.prefetched.data(), job.path);
        texture->sourceFile_ = job.path;
        textures_.emplace(job.path, std::move(texture));
    }
    if (jobs.empty()) return;
    // The decoders set themselves up on first use; do that here, not racing on the workers.
    prepareSdlForThreads();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i].surface = loadRGBA(jobs[i].path);
            if (jobs[i].surface)
                premultiply(static_cast<uint8_t*>(jobs[i].surface->pixels),
                            static_cast<size_t>(jobs[i].surface->w) * jobs[i].surface->h);
        }
    };
    const size_t workers = std::min(jobs.size(), usableProcessors());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back([&work] {
            work();
            releaseThreadState();
        });
    work();
    for (std::thread& t : threads) t.join();
    for (Job& job : jobs) {
        if (!job.surface) continue;
        auto texture = Texture2D::create(job.surface->w, job.surface->h,
                                         static_cast<const uint8_t*>(job.surface->pixels), job.path);
        texture->sourceFile_ = job.path;
        textures_.emplace(job.path, std::move(texture));
    }
}

std::shared_ptr<Texture2D> TextureCache::getTextureForKey(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    return nullptr;
}

std::shared_ptr<Texture2D> TextureCache::getTextureForId(uint32_t id) const {
    for (const auto& [path, texture] : textures_)
        if (texture->id() == id) return texture;
    return nullptr;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    prefetch_.reset();
    textures_.clear();
    resolved_.clear();
    failed_.clear();
}

size_t TextureCache::size() const { return textures_.size(); }

}  // namespace engine
