#pragma once
// Draws its children only where its stencil node's pictures are (or, inverted, only where
// they are not). Stencil texels with alpha at or below the threshold do not count; the
// default threshold 1 uses the stencil quads' whole rectangles.
#include <memory>

#include "platform/engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static std::shared_ptr<ClippingNode> create(std::shared_ptr<Node> stencil);
    void setStencil(std::shared_ptr<Node> stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float t) { threshold_ = t; }
    float getAlphaThreshold() const { return threshold_; }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, bool parentDirty) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    std::shared_ptr<Node> stencil_;
    bool inverted_ = false;
    float threshold_ = 1.0f;
};

}  // namespace engine
