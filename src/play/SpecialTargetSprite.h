#pragma once
// One target counter: the kind's picture and its count. The owner places the two sprites
// and adds them to a layer; the counter keeps its own reference so they stay valid.
#include <memory>

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class SpecialTargetSprite {
public:
    // Picture "simple<pictureNumber>.png", `count` to collect, kind index + 1. Either
    // sprite is null when its picture or font is missing.
    SpecialTargetSprite(int pictureNumber, int count, int index);
    ~SpecialTargetSprite();
    SpecialTargetSprite(const SpecialTargetSprite&) = delete;
    SpecialTargetSprite& operator=(const SpecialTargetSprite&) = delete;

    std::shared_ptr<engine::Sprite> icon;       // scale 0.65
    std::shared_ptr<engine::Label> countLabel;  // scale 0.3
    int remaining;
    int targetKind;
};
