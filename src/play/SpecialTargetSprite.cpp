/*
 * Builds a counter's picture and number label once from the constructor arguments, tolerating a
 * missing one.
 */
#include "play/SpecialTargetSprite.h"

#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

SpecialTargetSprite::SpecialTargetSprite(int pictureNumber, int count, int index)
    : remaining(count), targetKind(index + 1) {
    icon = engine::Sprite::createWithSpriteFrameName(engine::format("simple%d.png", pictureNumber));
    if (icon) icon->setScale(0.65f);
    // The text is fixed here: changing remaining later does not update the label.
    countLabel = engine::Label::createWithBMFont("res/assests/map_num2.fnt", engine::format("%d", count));
    if (countLabel) countLabel->setScale(0.3f);
}

SpecialTargetSprite::~SpecialTargetSprite() = default;
