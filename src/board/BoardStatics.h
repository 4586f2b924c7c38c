#pragma once
// The board statics: the one board of the running level, shared by detection, the level
// reader and level play. GameScene names them too (GameScene::candy_List and the rest are
// references to these), so play code and tests read them by the names they know.
#include <array>
#include <memory>

#include "board/Candy.h"
#include "board/Tiles.h"

namespace engine {
class Layer;
}

class BoardStatics {
public:
    BoardStatics() = delete;

    // The board: slot row * 8 + column, rows 0..7 visible (row 0 at the bottom), rows 8..15
    // the hidden spawn rows. The arrays own their records; a slot is null before the first
    // level has given it one.
    static std::array<std::unique_ptr<Candy>, 128> candy_List;
    static std::array<std::unique_ptr<Tiles>, 128> tile_Array;
    // Stone counters of rows 0..7, slot row * 8 + column: 0 none, 30 a collect item, else hits left.
    static std::array<int, 64> stones;

    static engine::Layer* gamePlayLayer;  // non-owning; null while no level is shown
    static int currentLevelNumber;        // 1-based

    // Tag of the delayed actions on the play layer that end by setting the refill flag.
    static constexpr int kRefillReleaseTag = 3100;
    // Runs on the play layer: after `seconds`, the refill flag is set.
    static void releaseRefillAfter(float seconds);
};
