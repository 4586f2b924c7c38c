// Taking one piece off the board: its targets, its 27 points, its explosion, its slot
// emptied for the refill.
#include <algorithm>
#include <memory>
#include <string>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Constants.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/BoardCells.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"

namespace {

using board::isItem;

constexpr int kPiecePoints = 27;
constexpr int kZExplosion = 100;
constexpr int kZBurst = 400;
constexpr float kShake = 4.0f;
constexpr float kShakeStep = 0.018f;
// Five rounds of 0.072 s keep the layers shaking for 0.36 s.
constexpr unsigned kShakes = 5;

// One back-and-forth of the screen shake: 0.072 s, ending where it started.
std::shared_ptr<engine::Sequence> shake() {
    // The offsets run 0, +4, 0, -4, 0 on both axes. Each move is followed by its own reverse, so
    // repeats add no drift.
    auto out = engine::MoveBy::create(kShakeStep, engine::Vec2(kShake, kShake));
    auto back = engine::MoveBy::create(kShakeStep, engine::Vec2(-kShake, -kShake));
    return engine::Sequence::make(out, std::static_pointer_cast<engine::FiniteTimeAction>(out->reverse()),
                                  back, std::static_pointer_cast<engine::FiniteTimeAction>(back->reverse()));
}

}  // namespace

// An empty name tells blast that the colour has no burst; otherwise the name picks both the
// picture and the particle file.
std::string GameScene::getMatchSpriteName(int colour) {
    switch (colour) {
        case 1:
            return "blue";
        case 2:
            return "green";
        case 3:
            return "orange";
        case 4:
            return "yellow";
        case 5:
            return "red";
        default:
            return "";
    }
}

// The slot is read, here and in blast, before it is cleared at the end; clearing it earlier would
// lose the target codes and the bomb flash. Items are refused: specialcollect takes them off the
// board.
void GameScene::_resetCandyProprty(Candy* piece) {
    if (!piece || !piece->sprite || isItem(piece->candyType)) return;
    const int row = piece->row, column = piece->column;

    if (piece->collectSprite) {
        setTargetCandylabel(target::kCollectMarker, row, column);
        piece->collectSprite = nullptr;
    }
    // Maps the special onto the target codes by its distance from the row eliminator: the next
    // special up gives the next target code. Both sets of codes must therefore keep the same
    // order.
    if (piece->specialType >= special::kRowEliminator && piece->specialType <= special::kColourBomb)
        setTargetCandylabel(target::kRowEliminator + piece->specialType - special::kRowEliminator, row,
                            column);

    // removeMatchedCandy compares the score before and after a run for its pop-up, so three plain
    // pieces taken here show 81.
    score += kPiecePoints;
    if (panels) panels->updateScore(score);
    updateScoreProgress();

    if (piece->candyType != piece::kColourBomb) blast(row, column, piece->candyType);
    setTargetCandylabel(piece->candyType, row, column);

    // The refill searches for this type, so the slot counts as a gap from here on.
    piece->candyType = piece::kEmpty;
    piece->sprite->removeFromParent();
    piece->sprite = nullptr;
    piece->specialType = special::kPlain;
    piece->bombLabel = nullptr;
}

void GameScene::blast(int row, int column, int colour) {
    // Each round of one cascade a whole tone higher, up to the fifth.
    static constexpr const char* kChimes[] = {"sound/match3.ogg", "sound/match3_2.ogg", "sound/match3_3.ogg",
                                              "sound/match3_4.ogg", "sound/match3_5.ogg"};
    // The step can be 0 outside a cascade, so it is clamped: 0 and 1 give the first chime, 3 the
    // third, 7 the fifth.
    playGameEffectAt(kChimes[std::clamp(cascadeStep, 1, 5) - 1], column);
    const engine::Vec2 centre = Utility::get_X_and_Y(row, column);

    const Candy* piece = (row >= 0 && row < 16 && column >= 0 && column < 8)
                             ? candy_List[static_cast<size_t>(row * 8 + column)].get()
                             : nullptr;
    if (piece && piece->specialType == special::kTLBomb && effectsLayer) {
        // Each flash takes 0.15 s to reach half size, then 0.25 s to fade while it grows to full,
        // so the last one, starting at 0.2 s, is gone after 0.6 s.
        const float delays[3] = {0, 0.15f, 0.2f};
        for (int i = 0; i < 3; ++i) {
            auto flash = engine::Sprite::createWithSpriteFrameName(engine::format("explosion%d.png", i));
            if (!flash) continue;
            flash->setPosition(centre);
            flash->setScale(0);
            effectsLayer->addChild(flash, kZExplosion);
            auto grow =
                engine::Spawn::make(engine::ScaleTo::create(0.15f, 1.0f), engine::FadeOut::create(0.25f));
            auto half = engine::ScaleTo::create(0.15f, 0.5f);
            if (delays[i] > 0)
                flash->runAction(engine::Sequence::make(engine::DelayTime::create(delays[i]), half, grow,
                                                        engine::RemoveSelf::create()));
            else
                flash->runAction(engine::Sequence::make(half, grow, engine::RemoveSelf::create()));
        }
        effectsLayer->runAction(engine::Repeat::create(shake(), kShakes));
        if (gamePlayLayer) gamePlayLayer->runAction(engine::Repeat::create(shake(), kShakes));
    }

    const std::string name = getMatchSpriteName(colour);
    if (name.empty() || !gamePlayLayer) return;
    auto animation = engine::AnimationCache::getInstance().getAnimation("default");
    // Half the length of the default animation times the burst: 0.5 s would give 0.25 s of growing
    // and 0.25 s of shrinking. Without the animation both halves are 0 and the burst vanishes at
    // once.
    const float half = animation ? animation->getDuration() / 2 : 0;
    if (auto burst = engine::Sprite::createWithSpriteFrameName(name + ".png")) {
        burst->setPosition(centre);
        burst->setScale(0);
        burst->setCascadeColorEnabled(true);
        gamePlayLayer->addChild(burst, kZBurst);
        burst->runAction(engine::Sequence::make(
            engine::ScaleTo::create(half, 1.0f),
            engine::Spawn::make(engine::ScaleTo::create(half, 0), engine::FadeOut::create(half)),
            engine::RemoveSelf::create()));
    }
    if (auto particles =
            engine::ParticleSystem::create(engine::format("%s%s.plist", particlePath, name.c_str()))) {
        particles->setPosition(centre);
        particles->setScale(0.6f);
        // No pointer to the particles is kept, so they must take themselves off the layer when
        // done.
        particles->setAutoRemoveOnFinish(true);
        gamePlayLayer->addChild(particles, kZBurst);
    }
}
