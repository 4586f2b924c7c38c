#include "play/MySprite.h"

#include "board/Utility.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteFrame.h"

std::shared_ptr<MySprite> MySprite::createWithFrameCache(const std::string& frameName) {
    auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_WARN("MySprite: no atlas frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    auto sprite = std::make_shared<MySprite>();
    sprite->initWithSpriteFrame(std::move(frame));
    return sprite;
}

void MySprite::initOptions(int candyType, int row, int column) {
    setPosition(Utility::get_X_and_Y(row, column));
    gridRow = row;
    gridColumn = column;
    setTag(candyType);
}
