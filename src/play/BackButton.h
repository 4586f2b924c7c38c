#pragma once
// The way back on screen where the host has no back key of its own (a browser): the gear's
// round twin in a corner of the visible area, doing what the back key does on that screen.
#include <functional>

namespace engine {
class Button;
class Node;
}  // namespace engine

class BackButton {
public:
    BackButton() = delete;

    static constexpr const char* kName = "backButton";
    static constexpr const char* kPicture = "back.png";
    enum class Corner { TopLeft, BottomLeft };

    // The button, or null (nothing added) when the host has a back key or the picture is
    // missing.
    static engine::Button* addTo(engine::Node* screen, Corner corner, int zOrder,
                                 std::function<void()> onPress);
    // Whether this run shows one (RunOptions::backButton).
    static bool wanted();
};
