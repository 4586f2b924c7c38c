#pragma once
// One board slot's piece. Owned by GameScene::candy_List; the sprite belongs to the play
// layer once added there, and the record only points at it.
#include <array>
#include <memory>
#include <string>
#include <vector>

class MySprite;
namespace engine {
class FiniteTimeAction;
class Label;
class Sprite;
}  // namespace engine

class Candy {
public:
    // A piece of `candyType` at (row, column). Any non-zero type gets its picture
    // "simple<n>.png" placed at the cell; types without a picture get no sprite. Defined by
    // level play (play/CandySprite.cpp), which owns the piece sprites.
    Candy(int candyType, int row, int column);
    ~Candy();
    Candy(const Candy&) = delete;
    Candy& operator=(const Candy&) = delete;

    // Picture of a plain piece: normalCandyPrefix + image_Name[candyType - 1]; "" outside 1..5.
    std::string get_NormalCandy_Name() const;
    bool isCandyEqual(const Candy& other) const;

    // The sprite made by the constructor, for level set-up to add to the play layer; null
    // once handed over or when there is none. Until then the record keeps it alive.
    std::shared_ptr<MySprite> takeSprite();

    static const std::array<std::string, 5> image_Name;

    int row;
    int column;
    // -2 stone, -1 empty slot awaiting refill, 0 no piece, 1..5 colours, 6..8 items, 12 colour bomb.
    int candyType;
    // 0 plain, 1 row eliminator, 2 column eliminator, 3 T/L bomb, 4 colour bomb.
    int specialType = 0;
    // Refill steps run as one sequence on the sprite; the record holds a reference on each.
    std::vector<std::shared_ptr<engine::FiniteTimeAction>> pendingMoves;
    engine::Label* bombLabel = nullptr;       // non-owning; child of sprite
    MySprite* sprite = nullptr;               // non-owning; null when the slot holds no piece
    engine::Sprite* collectSprite = nullptr;  // non-owning; child of sprite

private:
    std::shared_ptr<MySprite> unplacedSprite_;
};
