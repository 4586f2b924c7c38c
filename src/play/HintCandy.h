#pragma once
// The two pieces of one possible move. Neither pointer owns its piece.
class Candy;

class HintCandy {
public:
    HintCandy(Candy* first, Candy* second) : firstCandy(first), secondCandy(second) {}

    Candy* firstCandy;   // lower piece of a vertical pair, left piece of a horizontal one
    Candy* secondCandy;  // upper, resp. right piece
};
