#include "platform/engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderBackend.h"

namespace engine {

namespace {
// Larger than any texture a GL ES 2 device is sure to take; also caps memory on bad input.
constexpr int kMaxTextureSide = 8192;
}  // namespace

std::shared_ptr<Texture2D> Texture2D::createFromRGBA(int width, int height, std::vector<uint8_t> rgba,
                                                     std::string key) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOG_ERROR("Texture2D: \"%s\": bad size %dx%d for %zu bytes", key.c_str(), width, height,
                         rgba.size());
        return nullptr;
    }
    std::shared_ptr<Texture2D> texture(new Texture2D());
    texture->width_ = width;
    texture->height_ = height;
    texture->key_ = std::move(key);
    texture->alpha_.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0, n = texture->alpha_.size(); i < n; ++i) {
        uint8_t* p = &rgba[i * 4];
        unsigned a = p[3];
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        texture->alpha_[i] = static_cast<uint8_t>(a);
    }
    texture->id_ = Director::getInstance().getRenderer().createTexture(width, height, rgba.data());
    return texture;
}

Texture2D::~Texture2D() {
    // At exit the director (and its renderer) may be gone before the last texture.
    if (id_ == 0) return;
    if (Director* director = Director::instanceIfAlive()) director->getRenderer().destroyTexture(id_);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return alpha_[static_cast<size_t>(y) * width_ + x];
}

bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return false;
    bool ok =
        surface->w > 0 && surface->h > 0 && surface->w <= kMaxTextureSide && surface->h <= kMaxTextureSide;
    if (ok) {
        width = surface->w;
        height = surface->h;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        SDL_LockSurface(surface);
        const auto* src = static_cast<const uint8_t*>(surface->pixels);
        for (int row = 0; row < height; ++row)
            std::memcpy(&rgba[static_cast<size_t>(row) * width * 4],
                        src + static_cast<size_t>(row) * surface->pitch, static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return ok;
}

TextureCache::TextureCache() {
    // Textures release their ids through the director's renderer, so the director must
    // outlive this cache: constructing it first makes it destroyed last.
    Director::getInstance();
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name) {
    std::string why;
    auto texture = addImage(name, &why);
    if (!texture) ENGINE_LOG_ERROR("TextureCache: %s", why.c_str());
    return texture;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& name, std::string* whyNot) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        if (whyNot) *whyNot = "image \"" + name + "\" not found";
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!decodeImageFile(path, width, height, rgba)) {
        if (whyNot) *whyNot = "cannot decode \"" + path + "\": " + IMG_GetError();
        return nullptr;
    }
    auto texture = Texture2D::createFromRGBA(width, height, std::move(rgba), path);
    if (!texture) {
        if (whyNot) *whyNot = "cannot make a texture of \"" + path + "\"";
        return nullptr;
    }
    textures_.emplace(path, texture);
    return texture;
}

std::shared_ptr<Texture2D> TextureCache::getTextureForKey(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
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

void TextureCache::removeAllTextures() { textures_.clear(); }

size_t TextureCache::size() const { return textures_.size(); }

}  // namespace engine
