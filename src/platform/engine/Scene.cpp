/*
 * Provides the root of a screen, a layer and a solid rectangle as nodes. Scene and Layer take the
 * visible size from Director when constructed; LayerColor then sets its own size and keeps its
 * colour as node colour and opacity, which draw turns into one quad for the RenderQueue.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/internal/QuadBuilder.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() { setContentSize(Director::getInstance().getVisibleSize()); }

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer() { setContentSize(Director::getInstance().getVisibleSize()); }

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    const Size visible = Director::getInstance().getVisibleSize();
    return create(color, visible.width, visible.height);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = std::make_shared<LayerColor>();
    // Replaces the visible size that the Layer constructor has just set.
    layer->setContentSize(Size(width, height));
    layer->setColor(Color3B{color.r, color.g, color.b});
    layer->setOpacity(color.a);
    return layer;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    const uint8_t alpha = getDisplayedOpacity();
    const Size size = getContentSize();
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    const Color3B c = getDisplayedColor();
    Vertex quad[4];
    buildQuad(toWorld, Rect(0, 0, size.width, size.height), TexRect{}, premultiplied({c.r, c.g, c.b, alpha}),
              quad);
    // Texture 0 is solid white, so the premultiplied tint alone gives the colour.
    queue.addQuad(0, BlendFunc::alphaPremultiplied(), quad);
}

}  // namespace engine
