#pragma once
// The game's state as JSON, for tests, replays and the play-tester:
//   {"frame", "screen", "level", "score", "moves", "board", "stones", "targets", "result", "progress"}
// "screen" is the class name of the running screen's layer. The level keys (level, score,
// moves, board: 16 rows of 8 [candyType, specialType, tileType] from row 0 up, stones: 8
// rows of 8, targets: [{"kind", "remaining"}], result: null while the level runs, then
// "won" or "failed") are present only while a level is being played; "progress" ({"unlock", "stars", "best"},
// from memory) is always there.
#include <cstdint>
#include <string>

namespace engine {
class Node;
}

class StateDump {
public:
    StateDump() = delete;

    static std::string build(int64_t frame);
    // False (with a message on stderr) when the file cannot be written.
    static bool write(const std::string& path, int64_t frame);
    // "Loading", "MainPage", "IslandPageView", "LevelPageView", "Controller", or "" for
    // anything else (no scene, or a layer that is not a screen).
    static std::string screenName(const engine::Node* layer);
    // The running scene's first child, the screen layer; null without a scene.
    static engine::Node* runningScreen();
};
