/*
 * Turns an image file, an atlas frame name or a ready frame into the picture of a node, and draws
 * it as textured quads. Each route ends in the setSpriteFrame that takes a frame, which stores it
 * and resets the content size. draw then takes texture coordinates from the frame but positions
 * from the content size, so a size set afterwards stretches the picture.
 */
#include "platform/engine/Sprite.h"

#include <algorithm>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/internal/QuadBuilder.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& imageFile) {
    auto sprite = std::make_shared<Sprite>();
    return sprite->initWithFile(imageFile) ? sprite : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto sprite = std::make_shared<Sprite>();
    return sprite->initWithSpriteFrameName(frameName) ? sprite : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    // Checked here because initWithSpriteFrame reports nothing: a frame without a texture would
    // give an empty sprite instead of null.
    if (!frame || !frame->texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->initWithSpriteFrame(std::move(frame));
    return sprite;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

namespace {

// Pixels a design unit above which an image file's copy at twice the texels is chosen.
constexpr float kHiresFrom = 1.25f;

std::string hiresName(const std::string& file) {
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

// The picture of an image file: its copy in a loaded atlas when there is one, else the file.
std::shared_ptr<SpriteFrame> wholeTextureFrame(const std::string& imageFile) {
    if (auto copy = SpriteFrameCache::getInstance().getImageFrame(imageFile)) {
        // The cache hands out its own shared frame, so the new name goes on a copy; the texture
        // stays shared.
        auto frame = std::make_shared<SpriteFrame>(*copy);
        frame->name = imageFile;
        return frame;
    }
    // Where a pixel is more than a unit, a copy at twice the texels is sharper, when there is one.
    float scale = 1.0f;
    std::shared_ptr<Texture2D> texture;
    // Decided once, when the frame is made: a later change of display scale does not swap the
    // texture.
    if (Director::getInstance().designToPixels().a > kHiresFrom) {
        const std::string hires = hiresName(imageFile);
        // Asked first because addImage would log a missing copy as an error.
        if (FileUtils::getInstance().isFileExist(hires)) {
            texture = TextureCache::getInstance().addImage(hires);
            // Keeps the size in units: a 200 x 100 copy at scale 2 measures 100 x 50, like the
            // plain file. A copy that fails to load leaves 1 for the fallback below.
            if (texture) scale = 2.0f;
        }
    }
    if (!texture) texture = TextureCache::getInstance().addImage(imageFile);
    if (!texture) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = texture;
    frame->rectInTexels =
        Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    frame->scale = scale;
    frame->name = imageFile;
    return frame;
}

}  // namespace

bool Sprite::initWithFile(const std::string& imageFile) {
    auto frame = wholeTextureFrame(imageFile);
    if (!frame) return false;  // TextureCache logged why
    setSpriteFrame(std::move(frame));
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) { return setSpriteFrame(frameName); }

void Sprite::initWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) { setSpriteFrame(std::move(frame)); }

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    std::shared_ptr<SpriteFrame> frame = cache.getSpriteFrameByName(frameName);
    if (!frame) {
        if (cache.firstMiss(frameName)) ENGINE_LOG_ERROR("Sprite: no atlas frame \"%s\"", frameName.c_str());
        return false;
    }
    setSpriteFrame(std::move(frame));
    return true;
}

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame || !frame->texture) return;
    frame_ = std::move(frame);
    // Replaces any size the caller had set. Flips and visible parts stay as they were, the parts
    // not rescaled to the new size.
    setContentSize(frame_->sizeInUnits());
}

bool Sprite::setTexture(const std::string& imageFile) { return initWithFile(imageFile); }

void Sprite::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (!frame_ || !frame_->texture) return;
    const Texture2D& texture = *frame_->texture;
    const Rect& r = frame_->rectInTexels;
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    TexRect tex{r.minX() / tw, r.minY() / th, r.maxX() / tw, r.maxY() / th};
    // Swapping the ends mirrors the picture inside an unmoved quad; the parts below interpolate
    // between the swapped ends, so they mirror too.
    if (flipX_) std::swap(tex.u0, tex.u1);
    if (flipY_) std::swap(tex.v0, tex.v1);
    const Size size = getContentSize();
    const Color3B c = getDisplayedColor();
    // Texels are stored premultiplied, so the tint must be as well, or a fading sprite would stay
    // too bright.
    const Color4B tint = premultiplied({c.r, c.g, c.b, getDisplayedOpacity()});
    Vertex quad[4];
    if (parts_.empty()) {
        buildQuad(toWorld, Rect(0, 0, size.width, size.height), tex, tint, quad);
        queue.addQuad(texture.id(), blend_, quad);
        return;
    }
    // u and v divide by the size; written this way round, the test also turns away NaN.
    if (!(size.width > 0 && size.height > 0)) return;
    // Texture coordinates follow the content linearly, so each part shows what the whole
    // picture shows there; the bottom of the content is v1.
    auto u = [&](float x) { return tex.u0 + (tex.u1 - tex.u0) * (x / size.width); };
    // Content y runs up while v runs down: with height 100, v0 = 0 and v1 = 1, y = 25 gives 0.75.
    auto v = [&](float y) { return tex.v1 + (tex.v0 - tex.v1) * (y / size.height); };
    for (const Rect& part : parts_) {
        const float x0 = std::max(part.minX(), 0.0f), x1 = std::min(part.maxX(), size.width);
        const float y0 = std::max(part.minY(), 0.0f), y1 = std::min(part.maxY(), size.height);
        // Clamped to a width of 100, a part from 90 to 120 draws 90 to 100, and one from 110 to
        // 120 is dropped. Overlapping parts are not merged, so translucent texels there blend
        // twice.
        if (!(x1 > x0 && y1 > y0)) continue;
        buildQuad(toWorld, Rect(x0, y0, x1 - x0, y1 - y0), TexRect{u(x0), v(y1), u(x1), v(y0)}, tint, quad);
        queue.addQuad(texture.id(), blend_, quad);
    }
}

}  // namespace engine
