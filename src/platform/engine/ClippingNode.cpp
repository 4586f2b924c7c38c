#include "platform/engine/ClippingNode.h"

#include "platform/engine/RenderQueue.h"

namespace engine {

namespace {

// The stencil is not a child, so the tree walk that enters children skips it. These enter
// and leave its subtree; nodes already in the wanted state are left alone, which keeps
// this right whether or not a node's onEnter/onExit also walks its children.
void enterTree(Node& node) {
    if (!node.isRunning()) node.onEnter();
    for (const auto& child : node.getChildren()) enterTree(*child);
}

void exitTree(Node& node) {
    if (node.isRunning()) node.onExit();
    for (const auto& child : node.getChildren()) exitTree(*child);
}

}  // namespace

std::shared_ptr<ClippingNode> ClippingNode::create(std::shared_ptr<Node> stencil) {
    auto node = std::make_shared<ClippingNode>();
    node->setStencil(std::move(stencil));
    return node;
}

void ClippingNode::setStencil(std::shared_ptr<Node> stencil) {
    if (stencil_ == stencil) return;
    if (stencil_ && isRunning()) exitTree(*stencil_);
    stencil_ = std::move(stencil);
    if (stencil_ && isRunning()) enterTree(*stencil_);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) enterTree(*stencil_);
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) exitTree(*stencil_);
    Node::onExit();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible()) return;
    // Draw the stencil into a scratch list first: a mask without quads marks nothing, so
    // the content shows everywhere when inverted and nowhere otherwise.
    RenderQueue mask;
    mask.setMerging(false);  // its quads are copied below, blends and alpha as drawn
    if (stencil_ && stencil_->isVisible()) {
        const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
        stencil_->visit(mask, toWorld, true);
    }
    if (mask.quadCount() == 0) {
        if (inverted_) Node::visit(queue, parentToWorld, parentDirty);
        return;
    }
    queue.beginStencil(inverted_, threshold_);
    for (const RenderCommand& cmd : mask.commands()) {
        if (cmd.type != RenderCommand::Type::Quads) continue;
        for (uint32_t q = 0; q < cmd.quadCount; ++q) {
            const Vertex* v = &mask.vertices()[cmd.firstVertex + q * 4];
            const Vertex quad[4] = {v[0], v[1], v[2], v[3]};
            queue.addQuad(cmd.texture, cmd.blend, quad);
        }
    }
    queue.beginStencilContent();
    Node::visit(queue, parentToWorld, parentDirty);
    queue.endStencil();
}

}  // namespace engine
