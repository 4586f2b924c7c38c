#pragma once
// The HUD of a level: upper panel, score, moves and the live target counters.
#include <array>
#include <memory>

namespace engine {
class Layer;
class Label;
class Node;
}  // namespace engine

class SpecialTargetSprite;

class GamePlayPanels {
public:
    // Creates hudLayer and puts the upper panel on it.
    GamePlayPanels();
    ~GamePlayPanels();
    GamePlayPanels(const GamePlayPanels&) = delete;
    GamePlayPanels& operator=(const GamePlayPanels&) = delete;

    void addPanelsOnLayer(engine::Node* layer);
    void setMoveAndScore(int score);
    void targetdrawongl(int* values);
    void updateScore(int score);
    void updateMove();

    // A HUD counter shows its icon in the targets well with the count below it, so the
    // count never hides the picture; the offsets are from panelY.
    static constexpr float kIconScale = 0.58f;
    static constexpr float kIconRaise = 13;
    static constexpr float kCountScale = 0.22f;
    static constexpr float kCountDrop = 7;

    // Carries every HUD sprite; the host screen holds it with z 3.
    std::shared_ptr<engine::Layer> hudLayer;
    engine::Label* scoreLabel = nullptr;  // non-owning; child of hudLayer
    engine::Label* movesLabel = nullptr;  // non-owning; child of hudLayer
    float panelY = 0;
    std::array<std::unique_ptr<SpecialTargetSprite>, 3> panelTargets;
    // Live counters; empty slots are null.
    std::array<std::unique_ptr<SpecialTargetSprite>, 3> hudTargets;
};
