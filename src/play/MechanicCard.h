#pragma once
// The card that explains an obstacle or a goal on the first level that brings it: a shade
// and a picture over the board until the next touch, which only puts the card away. A card
// put away is remembered in the stored settings and not shown again.
#include <string>

namespace engine {
class Node;
}

class MechanicCard {
public:
    // Stored settings key: one bit a card, set once the card has been put away.
    static constexpr const char* kSeenKey = "SeenCards";
    static constexpr const char* kNodeName = "mechanicCard";

    // The card picture of `level` (a picture file, also the name of its node), or "" when
    // the level brings nothing new.
    static std::string frameFor(int level);
    static bool isSeen(int level);
    // Shows the level's card on `layer` when there is one not yet seen; returns the card.
    static engine::Node* show(int level, engine::Node* layer);
};
