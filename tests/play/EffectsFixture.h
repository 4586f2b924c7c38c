#pragma once
// A GameScene on the baked art (atlases and frame animations), for the tests of specials,
// their effects, obstacles and piece removal. Boards are drawn as text (BoardFixture);
// obstacles and stones are laid over them with the same kind of rows. Targets are watched
// through the HUD counters the level's target counts create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/BakedAssets.h"
#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Sprite.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/SpecialTargetSprite.h"

namespace playtest {

class EffectsFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (const std::string missing = testsupport::loadBakedAssets(); !missing.empty())
            GTEST_SKIP() << missing;
        engine::Random::shared().seed(7);
        engine::Audio::getInstance().resetRecord();
        Utility::fill_Matrix = false;
        scene_->matchColor = 0;
        scene_->score = 0;
        scene_->moveBonusRunning = false;
        LevelReadFromJson::target = 100000;  // no star lights up (and plays) unless a test asks
    }

    // Tile types over the drawn board, rows top to bottom like draw(): '1' plain, 'i' ice
    // block (-1), 'c' chain (-2), 'x' overlay -3, 'y' overlay -4, '2'..'5' floor layers,
    // '.' keeps what draw() made.
    static void tiles(const std::vector<std::string>& rows) {
        const int top = static_cast<int>(rows.size()) - 1;
        for (int i = 0; i <= top; ++i) {
            for (int column = 0; column < static_cast<int>(rows[i].size()); ++column) {
                const char ch = rows[i][column];
                if (ch == '.') continue;
                int t = 1;
                switch (ch) {
                    case 'i':
                        t = -1;
                        break;
                    case 'c':
                        t = -2;
                        break;
                    case 'x':
                        t = -3;
                        break;
                    case 'y':
                        t = -4;
                        break;
                    default:
                        t = ch - '0';
                }
                GameScene::tile_Array[static_cast<size_t>((top - i) * 8 + column)]->tileType = t;
            }
        }
    }

    // Stone counters, rows top to bottom: '1'..'9' hits left, 'C' a collect marker (30).
    static void stones(const std::vector<std::string>& rows) {
        const int top = static_cast<int>(rows.size()) - 1;
        for (int i = 0; i <= top; ++i) {
            for (int column = 0; column < static_cast<int>(rows[i].size()); ++column) {
                const char ch = rows[i][column];
                const int v = ch == 'C' ? 30 : (ch >= '1' && ch <= '9') ? ch - '0' : 0;
                GameScene::stones[static_cast<size_t>((top - i) * 8 + column)] = v;
            }
        }
    }

    // The candyTypes of rows 0..7 as text, top row first: '.' no piece, '_' empty,
    // 'S' stone, 'B' colour bomb, 'I'/'J'/'K' items 6..8, else the colour.
    static std::vector<std::string> board(int rows = 8) {
        std::vector<std::string> out;
        for (int row = rows - 1; row >= 0; --row) {
            std::string line;
            for (int column = 0; column < 8; ++column) {
                const int t = boardtest::at(row, column)->candyType;
                line += t == 0             ? '.'
                        : t == -1          ? '_'
                        : t == -2          ? 'S'
                        : t == 12          ? 'B'
                        : t >= 6 && t <= 8 ? static_cast<char>('I' + t - 6)
                                           : static_cast<char>('0' + t);
            }
            out.push_back(line);
        }
        return out;
    }

    // Makes (row, column) a special of `specialType`, as a run would.
    void makeSpecial(int row, int column, int specialType) {
        Candy* p = boardtest::at(row, column);
        static const char* prefixes[] = {"", "row", "column", "tandl_", ""};
        scene_->generateSpecialCandy(p, prefixes[specialType], specialType,
                                     specialType == 4 ? 12 : p->candyType);
        ASSERT_EQ(p->specialType, specialType);
    }

    // HUD counters of up to three kinds, each starting at `count`.
    void targets(const std::vector<int>& kinds, int count = 10) {
        LevelReadFromJson::target_Values.fill(0);
        for (int k : kinds) LevelReadFromJson::target_Values[static_cast<size_t>(k - 1)] = count;
        scene_->panels->targetdrawongl(LevelReadFromJson::target_Values.data());
    }

    // How many reports of `kind` its counter has taken (-1 when no counter shows it).
    int reported(int kind, int count = 10) const {
        for (const auto& t : scene_->panels->hudTargets)
            if (t && t->targetKind == kind) return count - t->remaining;
        return -1;
    }

    // Children of `layer` showing the atlas frame `name`.
    static int countFrame(const engine::Node* layer, const std::string& name) {
        int n = 0;
        for (const auto& child : layer->getChildren()) {
            auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
            if (sprite && sprite->getSpriteFrame() && sprite->getSpriteFrame()->name == name) ++n;
        }
        return n;
    }

    static std::string frameOf(const MySprite* sprite) {
        return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->name : "";
    }

    engine::Layer& hud() { return *scene_->panels->hudLayer; }
};

}  // namespace playtest
