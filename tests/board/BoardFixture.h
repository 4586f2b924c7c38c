#pragma once
// Boards drawn as text for the board tests. Rows are written top to bottom, one character
// a cell; the last string is row 0. Up to 16 rows (rows 8..15 are the spawn rows).
//   '.' hole (no cell, candyType 0)     '1'..'5' colour with its sprite
//   'a'..'e' colour 1..5 without sprite 'B' colour bomb 12   'S' stone -2
//   'I' item 6                          '_' empty slot -1 (no sprite)
// Slots that are not drawn hold a hole. Sprites go to the fixture's play layer, as in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/GameStatics.h"
#include "../support/StandInFrames.h"
#include "board/Candy.h"
#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace boardtest {

// Frames "simple1.png".."simple5.png" on a tiny texture, so tests need no baked art.
inline void addPieceFrames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i) names.push_back("simple" + std::to_string(i) + ".png");
    testsupport::addStandInFrames(names, "board-test-pieces");
}

inline void clearBoard() {
    for (auto& c : GameScene::candy_List) c.reset();
    for (auto& t : GameScene::tile_Array) t.reset();
}

inline void clearMatchLists() { Utility::clearAllMatchLists(); }

// Ends a run on the real screens: the engine goes, then the board records whose sprites it
// held, then the engine once more for what their release left.
inline void releaseEngineAndBoard() {
    engine::Director::getInstance().reset();
    clearBoard();
    clearMatchLists();
    engine::Director::getInstance().reset();
}

inline Candy* at(int row, int column) {
    return GameScene::candy_List[static_cast<size_t>(row * 8 + column)].get();
}

// A run written as (row, column) pairs, for comparing lists.
using Cells = std::vector<std::pair<int, int>>;
inline Cells cellsOf(const std::vector<Candy*>& pieces) {
    Cells out;
    for (const Candy* p : pieces) out.emplace_back(p->row, p->column);
    return out;
}
inline std::vector<Cells> cellsOf(const std::vector<ZirirAziza::Run>& runs) {
    std::vector<Cells> out;
    for (const auto& r : runs) out.push_back(cellsOf(r));
    return out;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        addPieceFrames();
        testsupport::resetGameStatics();
        clearBoard();
        clearMatchLists();
        layer_ = engine::Layer::create();
        GameScene::gamePlayLayer = layer_.get();
    }

    void TearDown() override {
        // The records must go before the engine that their sprites and actions live in.
        clearBoard();
        clearMatchLists();
        GameScene::gamePlayLayer = nullptr;
        layer_.reset();
        engine::Director::getInstance().reset();
    }

    void draw(const std::vector<std::string>& rows) {
        ASSERT_LE(rows.size(), 16u);
        clearBoard();
        for (int slot = 0; slot < 128; ++slot) {
            GameScene::candy_List[slot] = std::make_unique<Candy>(piece::kNone, slot / 8, slot % 8);
            GameScene::tile_Array[slot] = std::make_unique<Tiles>(tile::kNoCell, slot / 8, slot % 8);
        }
        const int top = static_cast<int>(rows.size()) - 1;
        for (int i = 0; i <= top; ++i) {
            const int row = top - i;
            ASSERT_LE(rows[i].size(), 8u) << "row " << row;
            for (int column = 0; column < static_cast<int>(rows[i].size()); ++column)
                put(row, column, rows[i][column]);
        }
    }

    std::shared_ptr<engine::Layer> layer_;

private:
    void put(int row, int column, char ch) {
        const size_t slot = static_cast<size_t>(row * 8 + column);
        auto& candy = GameScene::candy_List[slot];
        if (ch == '.') return;
        GameScene::tile_Array[slot]->tileType = tile::kPlain;
        if (ch >= '1' && ch <= '5') {
            candy = std::make_unique<Candy>(ch - '0', row, column);
            ASSERT_NE(candy->sprite, nullptr);
            layer_->addChild(candy->takeSprite());
            return;
        }
        if (ch >= 'a' && ch <= 'e') {
            candy->candyType = ch - 'a' + 1;
            return;
        }
        switch (ch) {
            case 'B':
                candy->candyType = piece::kColourBomb;
                break;
            case 'S':
                candy->candyType = piece::kStone;
                break;
            case 'I':
                candy->candyType = piece::kFirstItem;
                break;
            case '_':
                candy->candyType = piece::kEmpty;
                return;
            default:
                FAIL() << "unknown board character '" << ch << "'";
        }
        // Bombs, stones and items are drawn pieces too.
        auto sprite = MySprite::createWithFrameCache("simple1.png");
        ASSERT_NE(sprite, nullptr);
        sprite->initOptions(candy->candyType, row, column);
        candy->sprite = sprite.get();
        layer_->addChild(sprite);
    }
};

}  // namespace boardtest
