#pragma once
// A texture uploaded to the render backend (premultiplied alpha). Owned by shared_ptr: the
// texture cache holds one reference, every sprite or frame that uses it another.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D {
public:
    // Uploads straight-alpha RGBA pixels (top row first) after premultiplying them; null
    // when the size does not match the pixels or is out of range.
    static std::shared_ptr<Texture2D> createFromRGBA(int width, int height, std::vector<uint8_t> rgba,
                                                     std::string key);
    // Loads a PNG or JPEG file; null with the reason in `whyNot` when it cannot. On the null
    // renderer only the header is read, and the pixels are decoded on first alphaAt.
    static std::shared_ptr<Texture2D> createFromFile(const std::string& path, std::string* whyNot);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t id() const { return id_; }
    const std::string& key() const { return key_; }
    // Premultiplied alpha of a texel (for hit tests and stencil thresholds in tests). A
    // texture loaded from a file decodes it again on first use; transparent if that fails.
    uint8_t alphaAt(int x, int y) const;

private:
    friend class TextureCache;
    Texture2D() = default;
    static std::shared_ptr<Texture2D> create(int width, int height, const uint8_t* premultiplied,
                                             std::string key);
    void loadAlpha() const;
    int width_ = 0, height_ = 0;
    uint32_t id_ = 0;
    std::string key_;
    std::string sourceFile_;              // where alphaAt finds the pixels, when not kept
    mutable std::vector<uint8_t> alpha_;  // empty until someone asks for alpha
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads an image file (PNG, JPEG) through FileUtils; null with a log line when missing
    // or undecodable. Cached by resolved path; a name that failed is not looked up again
    // (nor logged again) until the search paths change or the cache is emptied.
    std::shared_ptr<Texture2D> addImage(const std::string& name);
    // Same, but instead of logging puts the reason into `whyNot`, for callers that report
    // the failure in their own words.
    std::shared_ptr<Texture2D> addImage(const std::string& name, std::string* whyNot);
    // Decodes the named images that are not cached yet on worker threads, then uploads them
    // on this thread (the GL context belongs to it), so several large atlases load in about
    // the time of the largest. Names that fail are left for addImage to report.
    void preloadImages(const std::vector<std::string>& names);
    // Starts decoding the named image files on worker threads and returns at once (before
    // the GL context exists, say): addImage and preloadImages of those files then take the
    // decoded pixels, waiting for them if need be, and only upload them. Names not found
    // are left out; nothing is uploaded here. The first `first` names (the pictures needed
    // soonest) are decoded before any other starts, so they do not wait behind the rest.
    void prefetchImages(const std::vector<std::string>& names, size_t first = 0);
    // Lets go of decoded pixels nobody took (pictures prefetched in case they were needed).
    void discardPrefetched();
    std::shared_ptr<Texture2D> getTextureForKey(const std::string& name) const;
    // The cached texture with this backend id, for naming draw calls; null when none.
    std::shared_ptr<Texture2D> getTextureForId(uint32_t id) const;
    // Drops cached textures that nothing else references.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const;

private:
    TextureCache();
    ~TextureCache();
    struct Prefetch;
    // The decoded pixels of a prefetched file (premultiplied, packed rows), waited for;
    // false when the file was not prefetched or its decode failed.
    bool takePrefetched(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels);
    std::shared_ptr<Texture2D> load(const std::string& name, std::string* whyNot, bool& firstFailure);
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;  // by resolved path
    // Answers of earlier lookups by requested name, valid for one FileUtils generation.
    std::unordered_map<std::string, std::string> resolved_;
    std::unordered_map<std::string, std::string> failed_;  // name -> why it failed
    uint64_t generation_ = 0;
    std::unique_ptr<Prefetch> prefetch_;
};

// Decodes a PNG or JPEG file into straight-alpha RGBA (top row first); false when the file
// cannot be decoded.
bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
