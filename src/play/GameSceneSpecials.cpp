// Making special pieces: from a long or crossing run, by conversion (colour-bomb
// combinations and the move bonus), and new item pieces dropped into the first spawn row.
#include <memory>
#include <string>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "play/BoardCells.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"
#include "play/SpecialTargetSprite.h"

namespace {

using board::isColour;
using board::isItem;
using board::pieceAt;

constexpr int kZReplacedSpecial = 5;
constexpr int kZNewItem = 10;
constexpr int kConversionPoints = 150;
constexpr int kSpawnRow = 8;

// The sparkle every new special gets, and the T/L bomb's extra glow.
void attachEffects(MySprite* sprite, int specialType, bool glowFollowsPiece) {
    if (specialType == special::kTLBomb) {
        if (auto glow = engine::ParticleSystem::create("defaultParticle.plist")) {
            glow->setPosition(46, 43);
            glow->setScale(0.5f);
            if (glowFollowsPiece) glow->setPositionType(engine::ParticleSystem::PositionType::Relative);
            glow->setAutoRemoveOnFinish(true);
            sprite->addChild(glow);
        }
    }
    if (auto sparkle = engine::ParticleSystem::create("res/particle/special2.plist")) {
        sparkle->setPosition(36, 36);
        sparkle->setScale(1.2f);
        sparkle->setLife(1.0f);
        sparkle->setAutoRemoveOnFinish(true);
        sprite->addChild(sparkle);
    }
}

// The piece's sprite leaves the board with everything that hangs on it.
void dropSprite(Candy* piece) {
    if (piece->sprite) piece->sprite->removeFromParent();
    piece->sprite = nullptr;
    piece->bombLabel = nullptr;
    piece->collectSprite = nullptr;
}

}  // namespace

void GameScene::generateSpecialCandy(Candy* piece, const std::string& prefix, int specialType, int colour) {
    if (!piece || !piece->sprite || !gamePlayLayer) return;
    if (tileAtColumn(piece->row, piece->column) < 0) return;
    const std::string name = engine::format("%s%d.png", prefix.c_str(), colour);

    if (piece->specialType != special::kPlain) {
        // The old special goes off first; its own effect takes it off the board.
        _handleSpecialCandy(piece->specialType, piece->row, piece->column);
        dropSprite(piece);
        auto sprite = MySprite::createWithFrameCache(name);
        if (!sprite) {
            // No picture for the new special: leave an empty slot for the refill.
            piece->candyType = piece::kEmpty;
            piece->specialType = special::kPlain;
            return;
        }
        piece->candyType = colour;
        sprite->initOptions(colour, piece->row, piece->column);
        piece->sprite = sprite.get();
        gamePlayLayer->addChild(sprite, kZReplacedSpecial);
    } else {
        piece->sprite->setSpriteFrame(name);
        if (colour == piece::kColourBomb) {
            piece->candyType = piece::kColourBomb;
            piece->sprite->setTag(piece::kColourBomb);
        }
    }
    piece->specialType = specialType;
    attachEffects(piece->sprite, specialType, false);
}

void GameScene::generateSpecial(Candy* piece, const std::string& prefix, int specialType, int colour) {
    if (!piece) return;
    auto useBonusMove = [this] {
        if (moveBonusRunning && LevelReadFromJson::moves > 0 && panels) panels->updateMove();
    };
    if (piece->specialType != special::kPlain) {
        useBonusMove();
        return;
    }
    if (!piece->sprite) return;
    // Stones and items have no special pictures: they stay as they are, the move is still spent.
    if (!isColour(piece->candyType)) {
        useBonusMove();
        return;
    }

    if (piece->bombLabel) {
        piece->bombLabel->removeFromParent();
        piece->bombLabel = nullptr;
    }
    score += kConversionPoints;
    if (panels) panels->updateScore(score);
    if (moveBonusRunning && LevelReadFromJson::moves > 0) {
        if (panels) panels->updateMove();
        playGameEffectAt("sound/specialgenrate.ogg", piece->column);
    }

    piece->sprite->setSpriteFrame(engine::format("%s%d.png", prefix.c_str(), colour));
    piece->specialType = specialType;
    attachEffects(piece->sprite, specialType, true);
}

void GameScene::specialGenerate(int kind) {
    if (!isItem(kind) || !panels || !gamePlayLayer) return;
    for (const auto& slot : panels->hudTargets) {
        if (!slot || slot->targetKind != kind || slot->remaining <= 0) continue;

        // With every spawn slot already holding an item there is nowhere to drop one.
        bool open = false;
        for (int c = 0; c < 8; ++c) {
            const Candy* p = pieceAt(kSpawnRow, c);
            if (!p || !isItem(p->candyType)) open = true;
        }
        if (!open) return;

        int column = 0;
        do {
            column = engine::Random::shared().range(0, 7);
        } while (pieceAt(kSpawnRow, column) && isItem(pieceAt(kSpawnRow, column)->candyType));

        Candy* piece = pieceAt(kSpawnRow, column);
        if (!piece || !piece->sprite) continue;
        auto sprite = MySprite::createWithFrameCache(engine::format("simple%d.png", kind));
        if (!sprite) return;  // keep the old piece rather than leave an item without a picture

        dropSprite(piece);
        piece->specialType = special::kPlain;
        piece->candyType = kind;
        sprite->initOptions(kind, kSpawnRow, column);
        sprite->setScale(1.0f);
        piece->sprite = sprite.get();
        gamePlayLayer->addChild(sprite, kZNewItem);
        return;
    }
}
