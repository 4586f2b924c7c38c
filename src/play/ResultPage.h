#pragma once
// The win and fail panels. Only the level number is declared so far; the panels follow.
class ResultPage {
public:
    // Number of the level being played; set by the level host screen.
    static int currentLevelNo;
};
