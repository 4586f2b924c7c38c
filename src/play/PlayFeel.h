#pragma once
// What the level shows of the player's play beside the board itself: the lift of a held
// piece, score pop-ups at the runs, cascade callouts, the pop of a star and the warning of
// the last moves. Everything lives on its own layer above the board and only looks at the
// board; nothing here changes it or keeps the settle loop waiting.
#include <memory>
#include <random>
#include <string>

#include "platform/engine/Geometry.h"

namespace engine {
class Node;
class Layer;
class Sprite;
}  // namespace engine

class PlayFeel {
public:
    // Cascade steps from which a callout shows.
    static constexpr int kFirstCalloutStep = 3;
    // Moves left at which the warning shows.
    static constexpr int kWarningMoves = 5;

    // Adds the layer to `host` at `z`, above the board and below the HUD.
    PlayFeel(engine::Node* host, int z);
    ~PlayFeel();
    PlayFeel(const PlayFeel&) = delete;
    PlayFeel& operator=(const PlayFeel&) = delete;

    // A run scored `points` around `at` (play-layer coordinates, which are the layer's).
    void runScored(engine::Vec2 at, int colour, int points);
    // The `step`-th group of runs of one cascade was found (1 for the first after a move).
    void cascadeStep(int step);
    // Star mark `index` (0..2) just lit.
    void starLit(const engine::Sprite& mark, int index);
    // A move was used up; `moves` are left.
    void movesLeft(int moves);
    // Follows the held piece each frame: lifted while it glows.
    void followHeldPiece();

    // The words of a cascade's step; empty below the first callout step.
    static std::string calloutFor(int step);
    // The colour of a run's pop-up for a piece colour (1..5); white for anything else.
    static engine::Color3B colourFor(int colour);

    engine::Layer* layer() const { return layer_; }
    // The lifted copy of the held piece, or null.
    engine::Sprite* lift() const { return lift_; }

private:
    void sparkle(engine::Vec2 at, int count, float reach);
    engine::Layer* layer_ = nullptr;  // non-owning; child of the host
    engine::Sprite* lift_ = nullptr;  // non-owning; child of layer_
    engine::Sprite* glow_ = nullptr;  // non-owning; child of layer_
    const engine::Sprite* liftedPiece_ = nullptr;
    // Its own stream: the board's generator must draw exactly as it would without this.
    std::minstd_rand random_{20240101u};
};
