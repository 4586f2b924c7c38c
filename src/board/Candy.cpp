/*
 * Gives a piece its picture name, its comparison and the handover of its sprite.
 */
#include "board/Candy.h"

#include "board/Codes.h"
#include "board/Constants.h"
#include "platform/engine/Action.h"

const std::array<std::string, 5> Candy::image_Name = {"1.png", "2.png", "3.png", "4.png", "5.png"};

// The constructor, which makes the piece's sprite, is level play's: play/CandySprite.cpp.

Candy::~Candy() = default;

std::string Candy::get_NormalCandy_Name() const {
    // Keeps the index below within 0..4: type 3 gives "simple3.png".
    if (!piece::isColour(candyType)) return {};
    return normalCandyPrefix + image_Name[static_cast<size_t>(candyType - 1)];
}

bool Candy::isCandyEqual(const Candy& other) const {
    return candyType == other.candyType && row == other.row && column == other.column;
}

// The move empties the member, so a second call returns null.
std::shared_ptr<MySprite> Candy::takeSprite() { return std::move(unplacedSprite_); }
