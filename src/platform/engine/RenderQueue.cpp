#include "platform/engine/RenderQueue.h"

#include "platform/engine/Log.h"
#include "platform/engine/RenderBackend.h"

namespace engine {

void RenderQueue::clear() {
    commands_.clear();
    vertices_.clear();
    stencilDepth_ = 0;
}

void RenderQueue::addQuad(uint32_t texture, BlendFunc blend, const Vertex (&quad)[4]) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.type == RenderCommand::Type::Quads && last.texture == texture && last.blend == blend &&
            last.firstVertex + last.quadCount * 4 == first) {
            ++last.quadCount;
            vertices_.insert(vertices_.end(), quad, quad + 4);
            return;
        }
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::Quads;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.firstVertex = first;
    cmd.quadCount = 1;
    commands_.push_back(cmd);
    vertices_.insert(vertices_.end(), quad, quad + 4);
}

void RenderQueue::beginStencil(bool inverted, float alphaThreshold) {
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilBegin;
    cmd.inverted = inverted;
    cmd.alphaThreshold = alphaThreshold;
    commands_.push_back(cmd);
    ++stencilDepth_;
}

void RenderQueue::beginStencilContent() {
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil content without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilContent;
    commands_.push_back(cmd);
}

void RenderQueue::endStencil() {
    if (stencilDepth_ <= 0) {
        ENGINE_LOG_WARN("stencil end without a stencil; ignored");
        return;
    }
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::StencilEnd;
    commands_.push_back(cmd);
    --stencilDepth_;
}

int RenderQueue::drawCallCount() const {
    int n = 0;
    for (const RenderCommand& cmd : commands_)
        if (cmd.type == RenderCommand::Type::Quads && cmd.quadCount > 0) ++n;
    return n;
}

void NullRenderer::render(const RenderQueue& queue, const AffineTransform&, int, int, Color4F) {
    stats_.drawCalls = queue.drawCallCount();
    stats_.quads = static_cast<int>(queue.quadCount());
}

} // namespace engine
