#pragma once
// One board cell. Owned by GameScene::tile_Array; the pictures belong to the play layer.
namespace engine {
class Sprite;
}

class Tiles {
public:
    Tiles(int tileType, int row, int column);

    // 0 no cell, 1 plain, 2+ floor layers, negative overlay obstacles; 6..8 and 10 only as
    // read from the level file (item or bomb start, 1 from level start on).
    int tileType;
    int row;
    int column;
    engine::Sprite* tileSprite = nullptr;  // non-owning; rows 0..7 only
    engine::Sprite* iceSprite = nullptr;   // non-owning; null when the cell has no obstacle
};
