#pragma once
// Scene: the root of a screen. Layer: a full-visible-area node. LayerColor: a solid
// rectangle.
#include <memory>

#include "platform/engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
};

class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    // Content size = the visible size, anchor (0, 0), at (0, 0).
    Layer();
};

class LayerColor : public Layer {
public:
    static std::shared_ptr<LayerColor> create(Color4B color);
    static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;
};

}  // namespace engine
