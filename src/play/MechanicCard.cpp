/*
 * Looks a level up in a fixed table and, unless its card was put away before, builds the card on
 * the caller's layer. The table index ties the steps together: it picks the picture and also the
 * bit in the stored integer. isSeen reads that bit, show builds nothing when it is set, and the
 * touch listener made in show sets it through markSeen. The card then fades and removes itself, so
 * the caller need not take it down.
 */
#include "play/MechanicCard.h"

#include <iterator>
#include <memory>

#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Event.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "play/GameSound.h"

namespace {

struct Card {
    int level;
    const char* frame;
};

// The first level of each obstacle and goal with its picture file; the bit of a card is its
// place here, so new cards go at the end.
constexpr Card kCards[] = {
    {6, "card_ice.png"},    {7, "card_floor.png"},   {8, "card_chain.png"},  {9, "card_stone.png"},
    {10, "card_items.png"}, {11, "card_bomb.png"},   {13, "card_score.png"}, {15, "card_combo.png"},
    {23, "card_lock.png"},  {25, "card_marker.png"},
};

constexpr int kZCard = 200;
constexpr float kFadeSeconds = 0.2f;

// Level 8 gives index 2, so its bit is 1 << 2 = 4. A result of -1 means no card, and callers must
// test for it before shifting.
int cardIndex(int level) {
    for (int i = 0; i < static_cast<int>(std::size(kCards)); ++i)
        if (kCards[i].level == level) return i;
    return -1;
}

// The stored bits are read back before writing, so cards seen earlier stay marked: a stored 1 and
// index 2 give 5.
void markSeen(int index) {
    auto& settings = engine::UserSettings::getInstance();
    settings.setIntegerForKey(MechanicCard::kSeenKey,
                              settings.getIntegerForKey(MechanicCard::kSeenKey) | (1 << index));
    if (!settings.flush()) ENGINE_LOG_ERROR("card: could not store that it was seen");
}

}  // namespace

std::string MechanicCard::frameFor(int level) {
    const int index = cardIndex(level);
    return index < 0 ? "" : kCards[index].frame;
}

bool MechanicCard::isSeen(int level) {
    const int index = cardIndex(level);
    return index >= 0 && (engine::UserSettings::getInstance().getIntegerForKey(kSeenKey) & (1 << index)) != 0;
}

engine::Node* MechanicCard::show(int level, engine::Node* layer) {
    const int index = cardIndex(level);
    if (!layer || index < 0 || isSeen(level)) return nullptr;
    // The picture is made first, so a missing file leaves the layer untouched and the card unseen.
    auto picture = engine::Sprite::create(kCards[index].frame);
    if (!picture) return nullptr;
    picture->setName(kCards[index].frame);

    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 centre = director.getVisibleOrigin() + engine::Vec2(size.width / 2, size.height / 2);
    auto card = engine::Node::create();
    card->setName(kNodeName);
    if (auto shade = engine::Sprite::create("black.png")) {
        shade->setPosition(centre);
        shade->setScale(2.1f);
        card->addChild(shade);
    }
    picture->setPosition(centre + engine::Vec2(0, 40));
    card->addChild(picture, 1);

    // The touch that puts the card away does nothing else.
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    engine::Node* node = card.get();
    touches->onTouchBegan = [node, index](engine::Touch*, engine::Event*) {
        // The first touch starts the removal sequence, so a second touch during the fade finds an
        // action running and is swallowed without another sound or store.
        if (node->getNumberOfRunningActions() == 0) {
            playGameEffect("sound/click.ogg");
            // Stored on the touch rather than on showing, so a card still standing when play is
            // quit comes up again.
            markSeen(index);
            node->runAction(engine::Sequence::make(engine::DelayTime::create(kFadeSeconds),
                                                   engine::RemoveSelf::create()));
            for (const auto& child : node->getChildren())
                child->runAction(engine::FadeOut::create(kFadeSeconds));
        }
        return true;
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, node);
    layer->addChild(card, kZCard);
    return node;
}
