/*
 * Creates touchable sprites from atlas frames and turns a touch into the selection held in
 * GameScene. A touch on a piece puts the addresses of its gridRow and gridColumn into GameScene's
 * two static pointers and makes the sprite glow. A move or lift ends the glow but keeps the
 * selection. Destroying the selected sprite clears both pointers.
 */
#include "play/MySprite.h"

#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteFrame.h"
#include "play/GameScene.h"

std::shared_ptr<MySprite> MySprite::createWithFrameCache(const std::string& frameName) {
    auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOG_WARN("MySprite: no atlas frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    auto sprite = std::make_shared<MySprite>();
    sprite->initWithSpriteFrame(std::move(frame));
    sprite->addEvents();
    return sprite;
}

void MySprite::initOptions(int candyType, int row, int column) {
    setPosition(Utility::get_X_and_Y(row, column));
    gridRow = row;
    gridColumn = column;
    setTag(candyType);
}

// The comparison is by address, so another piece's end leaves the selection alone. Without the
// reset the pointers would lead into freed memory.
MySprite::~MySprite() {
    if (GameScene::touchedRow == &gridRow || GameScene::touchedColumn == &gridColumn) {
        GameScene::touchedRow = nullptr;
        GameScene::touchedColumn = nullptr;
    }
}

void MySprite::addEvents() {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMovedOrEnded(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchMovedOrEnded(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                this);
}

bool MySprite::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The bounding box is in the parent's space, so the touch has to be converted to it first.
    engine::Vec2 location = touch->getLocation();
    if (getParent()) location = getParent()->convertToNodeSpace(location);
    // With no moves left the touch is claimed but selects nothing.
    if (LevelReadFromJson::moves == 0) return true;
    if (!getBoundingBox().containsPoint(location)) return false;
    if (GameScene::touchedColumn || GameScene::touchedRow) return true;
    // Addresses are stored, not copies, so the selection follows the piece when its cell changes.
    GameScene::touchedColumn = &gridColumn;
    GameScene::touchedRow = &gridRow;
    setBlendFunc(engine::BlendFunc::additive());
    return true;
}

void MySprite::onTouchMovedOrEnded(engine::Touch*, engine::Event*) {
    setBlendFunc(engine::BlendFunc::alphaPremultiplied());
}
