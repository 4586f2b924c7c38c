#pragma once
// The short note a panel shows when the progress it just saved did not reach storage, so
// the player does not believe a win or a reset was kept.
namespace engine {
class Node;
}

class SaveNote {
public:
    SaveNote() = delete;

    static constexpr const char* kName = "saveNote";

    // Adds "Progress could not be saved: <why>" to `panel` at (fx, fy) of the visible area,
    // above its other children; once: a second call finds the note there.
    static void show(engine::Node* panel, float fx, float fy);
};
