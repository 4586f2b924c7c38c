// What the specials do when they go off: the row and column eliminators sweep a line, the
// T/L bomb clears a square, the colour bomb sends a beam to every piece of one colour.
// Every effect holds back the refill until its animation has had time to play.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Constants.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/BoardCells.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"
#include "play/SpriteExtend.h"

namespace {

using board::onBoard;
using board::pieceAt;

// Plays and applies the effects of special pieces. _handleSpecialCandy picks the effect for a
// type; line and square effects hit their cells at once through checkRemovingCandy, and a special
// met on the way is handed back to _handleSpecialCandy, so chains run depth first within one call.
// The colour bomb differs: it chooses its targets at once but hits them later, when each beam's
// timing animation ends. Pictures are decoration for the line effects, which clear their cells
// without them. Everything works on the shared board statics and addresses pieces by row and
// column.
constexpr int kZRowSweep = 0;
constexpr int kZColumnSweep = 200;
constexpr int kZBeam = 400;
constexpr float kRowSweepSeconds = 1.2f;
constexpr float kColumnSweepSeconds = 0.6f;
// The holds are shorter than the sweeps (0.54 s against 1.2 s, 0.4 s against 0.6 s), so the refill
// can start while the pictures are still flying out.
constexpr float kRowHold = 0.54f;
constexpr float kColumnHold = 0.4f;
constexpr float kBombHold = 0.4f;
// Length in units of the beam's frames at scale 1.
constexpr float kBeamLength = 408.0f;

// Clears the refill flag now and sets it again after `seconds`; holds overlap freely.
void holdRefill(float seconds) {
    Utility::fill_Matrix = false;
    GameScene::releaseRefillAfter(seconds);
}

// The two pictures that fly out of an eliminator, named by the piece's candyType (-1 once a
// chain has already taken the piece). Without a picture there is no sweep; the line is
// cleared all the same.
std::pair<std::shared_ptr<engine::Sprite>, std::shared_ptr<engine::Sprite>> sweepSprites(
    const Candy* eliminator, int row, int column) {
    // A combination's lines may start from a hole or an item in its square: only colours
    // (and a piece a chain has taken) have pictures to fly.
    if (!eliminator || (eliminator->candyType != piece::kEmpty && !board::isColour(eliminator->candyType)))
        return {};
    const std::string name = engine::format("%s%d.png", spritePath, eliminator->candyType);
    auto a = engine::Sprite::create(name);
    auto b = engine::Sprite::create(name);
    // Both pictures or neither: the callers test only the first one before using the two.
    if (!a || !b) return {};
    const engine::Vec2 centre = Utility::get_X_and_Y(row, column);
    for (const auto& s : {a, b}) {
        s->setPosition(centre);
        if (auto trail = engine::ParticleSystem::create("particlerc.plist")) {
            trail->setPosition(140, 20);
            trail->setScale(0.2f);
            s->addChild(trail);
        }
    }
    return {a, b};
}

// Returns null when the cache has no such animation, so a caller needs a path that works without
// it.
std::shared_ptr<engine::Animate> animateNamed(const char* name) {
    auto animation = engine::AnimationCache::getInstance().getAnimation(name);
    if (!animation) {
        ENGINE_LOG_WARN("no frame animation \"%s\"", name);
        return nullptr;
    }
    return engine::Animate::create(animation);
}

}  // namespace

void GameScene::_handleSpecialCandy(int specialType, int row, int column) {
    if (!onBoard(row, column)) return;
    switch (specialType) {
        case special::kRowEliminator:
            _rowEliminatorAction(row, column);
            break;
        case special::kColumnEliminator:
            _columnEliminatorAction(row, column);
            break;
        case special::kTLBomb:
            // Reach 2 and back 1 give the 3 x 3 square around the bomb.
            _TLEliminatorAnimation(row, column, 2, 1);
            break;
        case special::kColourBomb:
            // The colour comes from matchColor, not from the bomb's own piece, so it must hold the
            // wanted colour before a colour bomb is set off this way.
            _colorEliminatorAction(row, column, matchColor, 0);
            break;
        default:
            break;
    }
}

void GameScene::_rowEliminatorAction(int row, int column) {
    if (!onBoard(row, column)) return;
    playGameEffectAt("sound/srowcol.ogg", column);
    Candy* own = pieceAt(row, column);

    // The pictures are made before the line is hit, because they are named by the piece's
    // candyType and a removed piece no longer has its colour.
    auto [a, b] = sweepSprites(own, row, column);
    if (a && panels && panels->hudLayer) {
        const float y = a->getPositionY();
        const float visibleWidth = engine::Director::getInstance().getVisibleSize().width;
        panels->hudLayer->addChild(a, kZRowSweep);
        panels->hudLayer->addChild(b, kZRowSweep);
        // One picture leaves past the left edge and the other past the right, each a full picture
        // width beyond it, so neither vanishes in view.
        a->runAction(engine::Sequence::make(
            engine::MoveTo::create(kRowSweepSeconds, engine::Vec2(-a->getContentSize().width, y)),
            engine::RemoveSelf::create()));
        b->runAction(engine::Sequence::make(
            engine::MoveTo::create(kRowSweepSeconds,
                                   engine::Vec2(visibleWidth + b->getContentSize().width, y)),
            engine::RemoveSelf::create()));
    }

    hitLine(own, row, column, true);
    holdRefill(kRowHold);
}

// Walks the whole line from index 0 to 7, not outwards from the eliminator. For a row sweep from
// (2, 3) with a column eliminator at (2, 6), column 6 is swept completely before (2, 7) is hit.
void GameScene::hitLine(Candy* own, int row, int column, bool alongRow) {
    for (int k = 0; k < 8; ++k) {
        const int r = alongRow ? row : k;
        const int c = alongRow ? k : column;
        Candy* p = pieceAt(r, c);
        if (!p) continue;
        if (p->specialType == special::kPlain || (own && p->isCandyEqual(*own))) {
            checkRemovingCandy(p);
            continue;
        }
        // The type is read before the hit, since removing the piece may clear it and the effect
        // would then be lost.
        const int kind = p->specialType;
        checkRemovingCandy(p);
        _handleSpecialCandy(kind, r, c);
    }
}

void GameScene::_columnEliminatorAction(int row, int column) {
    if (!onBoard(row, column)) return;
    playGameEffectAt("sound/srowcol.ogg", column);
    Candy* own = pieceAt(row, column);

    auto [a, b] = sweepSprites(own, row, column);
    if (a && panels && panels->hudLayer) {
        const float visibleHeight = engine::Director::getInstance().getVisibleSize().height;
        // Same pictures as for a row, turned a quarter so that they lie along the column; they
        // leave vertically in opposite directions.
        a->setRotation(90);
        b->setRotation(90);
        panels->hudLayer->addChild(a, kZColumnSweep);
        panels->hudLayer->addChild(b, kZColumnSweep);
        a->runAction(engine::Sequence::make(
            engine::MoveTo::create(kColumnSweepSeconds,
                                   engine::Vec2(a->getPositionX(), -a->getContentSize().height)),
            engine::RemoveSelf::create()));
        b->runAction(engine::Sequence::make(
            engine::MoveTo::create(
                kColumnSweepSeconds,
                engine::Vec2(b->getPositionX(), visibleHeight + b->getContentSize().height)),
            engine::RemoveSelf::create()));
    }

    hitLine(own, row, column, false);
    holdRefill(kColumnHold);
}

// Covers rows row - back to row + reach - 1, and columns likewise: at (4, 4) with reach 2 and back
// 1 that is rows and columns 3 to 5. At (0, 0) the range starts at -1, which is why each cell is
// checked first.
void GameScene::_TLEliminatorAnimation(int row, int column, int reach, int back) {
    playGameEffectAt("sound/bombexplode.ogg", column);
    for (int i = row - back; i <= row + reach - 1; ++i) {
        for (int j = column - back; j <= column + reach - 1; ++j) {
            if (!Utility::check_valid_RowColumn_Swap(i, j)) continue;
            Candy* p = pieceAt(i, j);
            const int kind = p->specialType;
            checkRemovingCandy(p);
            // The centre is hit but not set off again, as that would start this same effect over
            // from the same cell.
            if (kind != 0 && (i != row || j != column)) _handleSpecialCandy(kind, i, j);
        }
    }
    holdRefill(kBombHold);
}

// The bomb's own piece is hit first; then every matching cell gets a beam and an end step chosen
// by partnerType. The end steps run later, so they capture the cell and look the piece up again
// instead of keeping the pointer found here. A continue inside the switch moves on to the next
// cell, without a beam.
void GameScene::_colorEliminatorAction(int row, int column, int colour, int partnerType) {
    if (!onBoard(row, column)) return;
    if (Candy* own = pieceAt(row, column)) checkRemovingCandy(own);

    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const Candy* p = pieceAt(i, j);
            if (!p) continue;
            std::function<void()> endStep;
            switch (partnerType) {
                case special::kPlain:
                    if (p->candyType != colour) continue;
                    endStep = [this, i, j] {
                        Candy* now = pieceAt(i, j);
                        if (!now) return;
                        // A special of the chosen colour goes off instead of merely being hit.
                        if (now->specialType != special::kPlain)
                            _handleSpecialCandy(now->specialType, i, j);
                        else
                            checkRemovingCandy(now);
                    };
                    break;
                case special::kRowEliminator:
                case special::kColumnEliminator:
                    if (p->candyType != colour) continue;
                    endStep = [this, i, j] {
                        Candy* now = pieceAt(i, j);
                        if (!now) return;
                        // Each piece draws its own direction, so one swap can produce a mix: 1
                        // makes a row eliminator and 2 a column eliminator. The piece keeps its
                        // colour and goes off at once.
                        const int k = engine::Random::shared().range(1, 2);
                        generateSpecial(now, k == 1 ? rowCandyPrefix : columnCandyPrefix, k, now->candyType);
                        _handleSpecialCandy(now->specialType, i, j);
                    };
                    break;
                case special::kTLBomb:
                    if (p->candyType != colour) continue;
                    endStep = [this, i, j] {
                        Candy* now = pieceAt(i, j);
                        if (!now) return;
                        generateSpecial(now, tlCandyPrefix, 3, now->candyType);
                        _handleSpecialCandy(now->specialType, i, j);
                    };
                    break;
                case special::kColourBomb:
                    // No colour test here: any piece with a sprite is a target, and specials are
                    // passed to checkRemovingCandy like the rest.
                    if (!p->sprite) continue;
                    endStep = [this, i, j] {
                        if (Candy* now = pieceAt(i, j)) checkRemovingCandy(now);
                    };
                    break;
                default:
                    continue;
            }
            fivematchANimation(i, j, row, column, std::move(endStep));
        }
    }
    playGameEffectAt("sound/match5.ogg", column);
    // This hold starts together with the beams; end steps that set off further effects place holds
    // of their own.
    holdRefill(kBombHold);
}

void GameScene::fivematchANimation(int targetRow, int targetColumn, int bombRow, int bombColumn,
                                   std::function<void()> endStep) {
    // On these early returns the end step is dropped and never runs, so a target without a sprite
    // is not hit.
    if (!onBoard(targetRow, targetColumn) || !gamePlayLayer) return;
    const Candy* target = pieceAt(targetRow, targetColumn);
    if (!target || !target->sprite) return;
    const engine::Vec2 from = Utility::get_X_and_Y(bombRow, bombColumn);
    const engine::Vec2 to = Utility::get_X_and_Y(targetRow, targetColumn);

    if (auto beam = SpriteExtend::create()) {
        beam->setPosition(from);
        beam->setColor(engine::Color3B::white());
        // Anchored at the middle of its right edge, the beam turns and stretches about the bomb's
        // cell, with its other end on the target.
        beam->setAnchorPoint(engine::Vec2(1, 0.5f));
        beam->setRotation(beam->rotateNodeToPoint(to));
        gamePlayLayer->addChild(beam, kZBeam);
        if (auto play = animateNamed("match5"))
            beam->runAction(engine::Sequence::make(play, engine::RemoveSelf::create()));
        else
            beam->removeFromParent();
        // Fits the beam to the distance: 204 units give a scale of 0.5. The scale is uniform, so
        // shorter beams are also thinner.
        beam->setScale(from.distance(to) / kBeamLength);
    }

    // The glow is never seen; its animation only times the end step.
    std::shared_ptr<engine::Sprite> glow = engine::Sprite::createWithSpriteFrameName("defaultsprite.png");
    // A blank sprite serves as well, because only its action sequence matters; without this
    // fallback the end step would have nothing to run on.
    if (!glow) glow = engine::Sprite::create();
    glow->setPosition(to);
    glow->setOpacity(0);
    gamePlayLayer->addChild(glow, kZBeam);
    auto end = engine::CallFunc::create(std::move(endStep));
    // The end step runs once the glow has played, before the sprite removes itself. Without the
    // animation it runs with no wait, so the target is still dealt with.
    if (auto play = animateNamed("match5glow"))
        glow->runAction(engine::Sequence::make(play, end, engine::RemoveSelf::create()));
    else
        glow->runAction(engine::Sequence::make(end, engine::RemoveSelf::create()));
}
