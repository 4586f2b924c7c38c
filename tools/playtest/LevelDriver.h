#pragma once
// One level of the real game, headless on the virtual clock: the application opens the level
// host screen directly, and the driver steps it frame by frame and feeds it swipes the way a
// finger would (press a piece's centre, move past the threshold, release, a frame apart).
#include <cstdint>
#include <memory>
#include <string>

#include "MovePicker.h"

class Controller;
class GameScene;
class GameApplication;
namespace engine {
class Application;
class Button;
}  // namespace engine

namespace playbot {

class LevelDriver {
public:
    LevelDriver();
    // Ends the run and releases the board records the level left in the statics.
    ~LevelDriver();
    LevelDriver(const LevelDriver&) = delete;
    LevelDriver& operator=(const LevelDriver&) = delete;

    // Seeds the game's generator and opens `level`; false when the game did not start.
    bool open(int level, uint64_t seed);
    // One frame, after any swipe step due; false once the game has ended its run loop.
    bool step();
    // Starts a swipe of the piece at (row, column) towards its neighbour at the step given.
    void swipe(int row, int column, int rowStep, int columnStep);
    // A press and release at (x, y) in design units, a frame apart.
    void tap(float x, float y);
    bool swiping() const { return stage_ != 0; }
    int64_t frames() const { return frames_; }

    // The level host screen and its GameScene; null until they exist.
    static Controller* host();
    static GameScene* scene();
    // Empty when nothing moves, no run or refill is pending and input is on; else why not.
    static std::string unsettledReason();
    // Empty when a touch would be taken now (input on, nothing selected, no run or refill
    // pending), even while pieces still move; else why not.
    static std::string inputBlockedReason();
    // The card that explains a new obstacle is up: the next touch only puts it away.
    static bool cardShown();
    // 1 when the win panel is up, -1 for the fail panel, 0 for neither.
    static int panel();
    // The video offer's button to watch (true) or to close it (false); null while no offer
    // is up.
    static engine::Button* offerButton(bool watch);
    // The game shows a hint: the two pieces of a possible move wiggle.
    static bool hintShown();
    // What the HUD counters still ask for.
    static TargetNeeds needs();

private:
    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
    int64_t frames_ = 0;
    int stage_ = 0;  // 0 no swipe, 1 press next, 2 move next, 3 release next
    float fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
};

}  // namespace playbot
