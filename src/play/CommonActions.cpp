/*
 * Slides two pieces' sprites with short action sequences that carry the input switch as their
 * first and last steps. Cells are read from the sprites' gridRow and gridColumn, not from the
 * Candy records. An exchange rewrites the board in the same call, so code that runs next sees the
 * new layout while the sprites still travel; a bounce touches the sprites alone.
 */
#include "play/CommonActions.h"

#include <utility>

#include "board/Candy.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using engine::CallFunc;

std::shared_ptr<CallFunc> inputOff() {
    return CallFunc::create([] { engine::Director::getInstance().getEventDispatcher().setEnabled(false); });
}

// Ends the player's part of the turn: input back on, selection and swipe flag cleared.
std::shared_ptr<CallFunc> inputOn() {
    return CallFunc::create([] {
        engine::Director::getInstance().getEventDispatcher().setEnabled(true);
        // A finger lifted while the dispatcher is off may not reach Controller::onTouchesEnded, so
        // the selection and the swipe flag are cleared here as well.
        if (GameScene::touchedRow && GameScene::touchedColumn) {
            GameScene::touchedRow = nullptr;
            GameScene::touchedColumn = nullptr;
        }
        GameScene::moved = false;
    });
}

// Input off, a move by `delta` and back, input on.
std::shared_ptr<engine::Sequence> bounce(engine::Vec2 delta) {
    auto there = engine::MoveBy::create(0.15f, delta);
    // The reverse of a relative move is the same move negated, so the sprite ends where it began.
    auto back = std::static_pointer_cast<engine::FiniteTimeAction>(there->reverse());
    return engine::Sequence::make(inputOff(), there, back, inputOn());
}

}  // namespace

void CommonActions::animateSprite(Candy* a, Candy* b, bool inputBack) {
    if (!a || !b || !a->sprite || !b->sprite) return;
    // Both cells are copied first, because the targets, the records and the slots below all need
    // the old values after the fields are overwritten.
    const int ra = a->sprite->gridRow, ca = a->sprite->gridColumn;
    const int rb = b->sprite->gridRow, cb = b->sprite->gridColumn;

    auto move = [inputBack](engine::Vec2 to) {
        auto there = engine::MoveTo::create(0.15f, to);
        if (!inputBack) return engine::Sequence::make(inputOff(), there);
        return engine::Sequence::make(inputOff(), there, inputOn());
    };
    a->sprite->runAction(move(Utility::get_X_and_Y(rb, cb)));
    b->sprite->runAction(move(Utility::get_X_and_Y(ra, ca)));

    // The board changes now; the animation only catches up with it.
    a->row = rb;
    a->column = cb;
    a->sprite->gridRow = rb;
    a->sprite->gridColumn = cb;
    b->row = ra;
    b->column = ca;
    b->sprite->gridRow = ra;
    b->sprite->gridColumn = ca;
    // Only ownership changes hands, so the pointers a and b stay valid. Pieces at (2, 3) and (2,
    // 4) trade slots 19 and 20.
    std::swap(GameScene::candy_List[ra * 8 + ca], GameScene::candy_List[rb * 8 + cb]);
}

void CommonActions::reverseAnimate(Candy* a, Candy* b) {
    if (!a || !b || !a->sprite || !b->sprite) return;
    const engine::Vec2 pa = Utility::get_X_and_Y(a->sprite->gridRow, a->sprite->gridColumn);
    const engine::Vec2 pb = Utility::get_X_and_Y(b->sprite->gridRow, b->sprite->gridColumn);

    a->sprite->runAction(bounce(pb - pa));
    b->sprite->runAction(bounce(pa - pb));
}
