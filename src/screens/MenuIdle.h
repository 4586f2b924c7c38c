#pragma once
// The menus' idle life: now and then, for a moment, the clouds drift a little and the logo
// bobs; in between everything stands still, so a menu left alone draws nothing new for
// seconds at a time.
#include <string>

namespace engine {
class Node;
}

namespace screens {

// Seconds between bursts, and the length of one.
constexpr float kIdleGap = 14.0f;
constexpr float kIdleBurst = 1.2f;
// A burst's picture changes this often: slow drift needs no more, and each change is a
// whole redraw.
constexpr float kIdleStepsPerSecond = 30.0f;
// Tag of the idle actions.
constexpr int kIdleTag = 7401;

// Adds drifting clouds of the atlas frame `cloudFrame` to `screen` at z-order `z`.
void addIdleClouds(engine::Node& screen, const std::string& cloudFrame, int z);
// Bobs `logo` about its place in each burst.
void bobInBursts(engine::Node& logo);

}  // namespace screens
