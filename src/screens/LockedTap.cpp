/*
 * Answers taps on locked levels and worlds with a shake of the tapped node and a passing note, and
 * words those notes.
 */
#include "screens/LockedTap.h"

#include "platform/engine/Actions.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "play/ScreenLayout.h"

namespace screens {

namespace {

constexpr float kShakeWidth = 7.0f;
constexpr float kShakeStep = 0.05f;
}  // namespace

void shakeLocked(engine::Node& node, engine::Vec2 rest) {
    node.stopActionByTag(kLockedShakeTag);
    auto to = [rest](float dx, float seconds) {
        return engine::MoveTo::create(seconds, rest + engine::Vec2(dx, 0));
    };
    // Each move aims at a fixed place about rest, not at an offset from where the node is, so a
    // restart in mid-shake cannot make it drift. The swings shrink from 7 to 4.2 to 2.1 units and
    // end at rest after 0.2 seconds.
    auto shake = engine::Sequence::make(to(kShakeWidth, kShakeStep * 0.5f), to(-kShakeWidth, kShakeStep),
                                        to(kShakeWidth * 0.6f, kShakeStep),
                                        to(-kShakeWidth * 0.3f, kShakeStep), to(0, kShakeStep * 0.5f));
    shake->setTag(kLockedShakeTag);
    node.runAction(shake);
}

void showNote(engine::Node& parent, const std::string& text, const std::string& name, float seconds) {
    // The old note goes first, so the new one does not lie over it and has its own full time.
    parent.removeChildByName(name);
    auto label = engine::Label::createWithTTF(text, "fonts/Marker Felt.ttf", 28);
    if (!label) {
        ENGINE_LOG_WARN("%s", text.c_str());
        return;
    }
    label->enableOutline(engine::Color4B{0, 0, 0, 255}, 2);
    // Between the lowest row of buttons and the page indicator's dots, clear of both.
    label->setPosition(visiblePoint(0.5f, 0.19f));
    parent.addChild(label, 10, name);
    label->runAction(engine::Sequence::make(engine::DelayTime::create(seconds),
                                            engine::FadeOut::create(0.25f), engine::RemoveSelf::create()));
}

std::string lockedLevelNote(int level) { return engine::format("Win level %d to open it", level - 1); }

std::string lockedWorldNote(int world, int levelsPerWorld) {
    // World 1 with 48 levels a world names level 48, the last level of world 0.
    return engine::format("Win level %d to open this world", world * levelsPerWorld);
}

}  // namespace screens
