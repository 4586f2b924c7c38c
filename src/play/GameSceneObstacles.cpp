// The cell hit through which every clearing goes: obstacle layers break before the piece
// goes, stones wear down by hits on and beside them. Also the obstacle pictures and the
// collection of item pieces that reach the bottom row.
#include <memory>
#include <string>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/BoardCells.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"

namespace {

using board::onBoard;
using board::pieceAt;

constexpr int kZIceBreak = 5;
constexpr int kZFloor = 10;
constexpr int kZOverlay = 11;
constexpr float kCollectRefillDelay = 1.0f;

// Index in row order: row 2, column 3 gives 19. The range is not checked, so callers test onBoard
// first or loop over 0 to 7.
size_t slotOf(int row, int column) { return static_cast<size_t>(row * 8 + column); }

// A broken stone or a collected item leaves an empty slot for the refill.
void emptySlot(Candy* piece) {
    piece->candyType = piece::kEmpty;
    if (piece->sprite) piece->sprite->removeFromParent();
    piece->sprite = nullptr;
    piece->specialType = special::kPlain;
    piece->bombLabel = nullptr;
    piece->collectSprite = nullptr;
}

void playIceBreak(int row, int column) {
    auto sprite = engine::Sprite::createWithSpriteFrameName("defaultsprite.png");
    if (!sprite || !GameScene::gamePlayLayer) return;
    sprite->setPosition(Utility::get_X_and_Y(row, column));
    sprite->setScale(0.8f);
    GameScene::gamePlayLayer->addChild(sprite, kZIceBreak);
    auto animation = engine::AnimationCache::getInstance().getAnimation("icebreak");
    if (animation)
        sprite->runAction(
            engine::Sequence::make(engine::Animate::create(animation), engine::RemoveSelf::create()));
    else
        sprite->removeFromParent();
}

}  // namespace

// One hit takes a single branch, so an obstacle shields the piece: a piece under -2 survives the
// hit that breaks it. A missing tile counts as 0, and with no stone there the piece stays and just
// the neighbours are hit.
void GameScene::checkRemovingCandy(Candy* piece) {
    if (!piece || !piece->sprite) return;
    const int r = piece->row, c = piece->column;
    if (!onBoard(r, c)) return;
    Tiles* tile = tile_Array[slotOf(r, c)].get();
    const int t = tile ? tile->tileType : 0;
    int& s = stones[slotOf(r, c)];

    if (t == -1) {
        tile->tileType = tile::kPlain;
        playIceBreak(r, c);
        playGameEffectAt("sound/icebreak.ogg", c);
        ice();
        setTargetCandylabel(target::kIce, r, c);
    } else if (t == -2) {
        tile->tileType = tile::kPlain;
        playGameEffectAt("sound/chainbreak.ogg", c);
        ice();
    } else if (s > 0) {
        // The count is the hits left. From 2 to 1 the stone stays and is repainted by stone(), by
        // way of ice_remove below; from 1 to 0 the slot is emptied, and emptySlot, unlike
        // _resetCandyProprty, adds no points.
        if (--s == 0) {
            emptySlot(piece);
            setTargetCandylabel(target::kStone, r, c);
        }
    } else if (t <= -3) {
        // Deeper layers climb one step per hit: -4 becomes -3, then -2, and the hit after that
        // takes the branch for -2. The piece stays throughout.
        tile->tileType = t + 1;
        ice();
    } else if (t >= 2) {
        // The piece goes and the floor wears by one in the same hit: 3 becomes 2, and the target
        // counts just the step to plain. An item stays, since _resetCandyProprty passes items
        // over, yet the floor under it still wears.
        tile->tileType = t - 1;
        ice();
        _resetCandyProprty(piece);
        if (tile->tileType == tile::kPlain) setTargetCandylabel(target::kFloor, r, c);
    } else if (t == 1) {
        _resetCandyProprty(piece);
        ice();
    }
    ice_remove(r, c);
}

// Brings the pictures in line with the tile types, so it may be called after any change and
// repeated calls add nothing: where iceSprite is set, the sprite gets a new frame instead of a
// second sprite. Type 0 is left alone.
void GameScene::ice() {
    if (!gamePlayLayer) return;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            Tiles* tile = tile_Array[slotOf(row, column)].get();
            if (!tile) continue;
            const int t = tile->tileType;
            Candy* piece = pieceAt(row, column);
            if (t == 0) continue;
            if (t == 1) {
                if (tile->iceSprite) {
                    tile->iceSprite->removeFromParent();
                    tile->iceSprite = nullptr;
                    if (piece && piece->sprite) piece->sprite->setOpacity(255);
                }
                continue;
            }
            std::string name;
            if (t < 0) {
                // The minus sign is part of the frame name: -1 gives ice-1.png, while a floor of 2
                // gives ice_2.png below.
                name = engine::format("ice%d.png", t);
                if (piece && piece->sprite) piece->sprite->setOpacity(255);
            } else {
                name = engine::format("ice_%d.png", t);
            }
            if (tile->iceSprite) {
                tile->iceSprite->setSpriteFrame(name);
                continue;
            }
            auto picture = engine::Sprite::createWithSpriteFrameName(name);
            if (!picture) continue;
            picture->setPosition(Utility::get_X_and_Y(row, column));
            tile->iceSprite = picture.get();
            gamePlayLayer->addChild(picture, t < 0 ? kZOverlay : kZFloor);
        }
    }
}

// Values above 0 are hits left and stay in the array; a marker value is used up here and lives on
// as the piece's collectSprite.
void GameScene::stone() {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            int& v = stones[slotOf(row, column)];
            Candy* piece = pieceAt(row, column);
            if (v == stone::kCollectMarker) {
                // A marker on a cell without a piece has nothing to ride on: it is dropped.
                v = 0;
                if (!piece || !piece->sprite || piece->collectSprite) continue;
                auto marker = engine::Sprite::createWithSpriteFrameName("collect.png");
                if (!marker) continue;
                const engine::Size size = piece->sprite->getContentSize();
                marker->setScale(0.8f);
                // In the piece sprite's own coordinates, 5 right of the centre: as its child the
                // marker moves along when the piece falls.
                marker->setPosition(size.width * 0.5f + 5, size.height * 0.5f);
                piece->collectSprite = marker.get();
                piece->sprite->addChild(marker);
            } else if (v > 0) {
                if (!piece || !piece->sprite) continue;
                piece->candyType = piece::kStone;
                piece->sprite->setSpriteFrame(engine::format("stone_%d.png", v));
            }
        }
    }
}

// Each side neighbour with a stone loses one hit. A stone that breaks here is emptied directly,
// not through checkRemovingCandy, so the hit does not spread from stone to stone.
void GameScene::ice_remove(int row, int column) {
    if (!onBoard(row, column)) return;
    const int neighbours[4][2] = {{row, column + 1}, {row, column - 1}, {row + 1, column}, {row - 1, column}};
    for (const auto& [r, c] : neighbours) {
        if (!onBoard(r, c)) continue;
        int& v = stones[slotOf(r, c)];
        if (v <= 0) continue;
        if (--v != 0) continue;
        setTargetCandylabel(target::kStone, r, c);
        Candy* piece = pieceAt(r, c);
        if (piece && piece->sprite) emptySlot(piece);
    }
    stone();
}

void GameScene::specialcollect() {
    for (int c = 0; c < 8; ++c) {
        Candy* piece = pieceAt(0, c);
        if (!piece || !piece::isItem(piece->candyType)) continue;
        // The item's type doubles as its target code, so it is read before emptySlot overwrites
        // it.
        setTargetCandylabel(piece->candyType, 0, c);
        releaseRefillAfter(kCollectRefillDelay);
        emptySlot(piece);
    }
}
