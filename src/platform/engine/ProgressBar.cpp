/*
 * Draws a horizontal share of a sprite's picture as a single quad. The sprite is not drawn itself:
 * it supplies the frame, flips, colour, opacity and blending, while the bar's own content size,
 * copied from the sprite at creation, sets the full width.
 */
#include "platform/engine/ProgressBar.h"

#include <algorithm>

#include "platform/engine/internal/QuadBuilder.h"

namespace engine {

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& imageFile) {
    return createWithSprite(Sprite::create(imageFile));
}

std::shared_ptr<ProgressBar> ProgressBar::createWithSprite(std::shared_ptr<Sprite> sprite) {
    if (!sprite || !sprite->getSpriteFrame()) return nullptr;
    auto bar = std::make_shared<ProgressBar>();
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setContentSize(sprite->getContentSize());
    bar->sprite_ = std::move(sprite);
    return bar;
}

void ProgressBar::setPercentage(float p) {
    if (!(p >= 0)) p = 0;  // also catches NaN
    percent_ = std::min(p, 100.0f);
}

void ProgressBar::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (!sprite_ || percent_ <= 0) return;
    const auto& frame = sprite_->getSpriteFrame();
    if (!frame || !frame->texture) return;
    const Texture2D& texture = *frame->texture;
    const Rect& r = frame->rectInTexels;
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    TexRect tex{r.minX() / tw, r.minY() / th, r.maxX() / tw, r.maxY() / th};
    // Flips come before the cropping, so the visible part is measured on the picture as shown.
    // uSpan may then be negative, and the arithmetic still holds.
    if (sprite_->isFlippedX()) std::swap(tex.u0, tex.u1);
    if (sprite_->isFlippedY()) std::swap(tex.v0, tex.v1);

    const float f = percent_ / 100.0f;
    const Size size = getContentSize();
    Rect local(0, 0, size.width * f, size.height);
    const float uSpan = tex.u1 - tex.u0;
    if (direction_ == Direction::LeftToRight) {
        tex.u1 = tex.u0 + uSpan * f;
    } else {
        // The right edge stays put. At 25 percent of a width of 200 the quad starts at x = 150,
        // and u0 moves to a quarter of the span before u1, so the picture is cropped, not
        // squeezed.
        local.origin.x = size.width * (1 - f);
        tex.u0 = tex.u1 - uSpan * f;
    }
    const Color3B bar = getDisplayedColor();
    const Color3B own = sprite_->getColor();
    const Color4B tint{mul255(bar.r, own.r), mul255(bar.g, own.g), mul255(bar.b, own.b),
                       mul255(getDisplayedOpacity(), sprite_->getOpacity())};
    Vertex quad[4];
    buildQuad(toWorld, local, tex, premultiplied(tint), quad);
    queue.addQuad(texture.id(), sprite_->getBlendFunc(), quad);
}

}  // namespace engine
