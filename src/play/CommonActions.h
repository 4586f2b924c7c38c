#pragma once
// The exchange and bounce animations of a swapped pair of pieces. Stateless.
class Candy;

class CommonActions {
public:
    CommonActions() = delete;

    // Moves the two pieces into each other's cells in 0.15 s and exchanges them on the
    // board at once (slots, row/column, the sprites' grid cell). Input is off meanwhile,
    // and back on at the end unless `inputBack` is false (a combination's refill brings
    // it back once its pieces have landed).
    static void animateSprite(Candy* a, Candy* b, bool inputBack = true);
    // Moves the two pieces towards each other's cells and back (0.3 s); the board is left
    // as it was. Input is off meanwhile.
    static void reverseAnimate(Candy* a, Candy* b);
};
