#pragma once
// Plain white atlas frames made in memory, so tests that only need a frame by name load no
// picture files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"

namespace testsupport {

// Frames `names`, each the whole of one w x h white texture called `textureName`.
inline void addStandInFrames(const std::vector<std::string>& names, const std::string& textureName, int w = 2,
                             int h = 2) {
    auto texture = engine::Texture2D::createFromRGBA(
        w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255), textureName);
    for (const auto& name : names) {
        auto frame = std::make_shared<engine::SpriteFrame>();
        frame->texture = texture;
        frame->rectInTexels = engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
        frame->name = name;
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
}

// A frame of w x h units on a texture of its own, named after the frame.
inline void addStandInFrame(const std::string& name, int w, int h) { addStandInFrames({name}, name, w, h); }

}  // namespace testsupport
