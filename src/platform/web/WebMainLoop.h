#pragma once
// The browser's run loop: an Application stepped on the page's animation frames. Real time
// (the animation frames' own timestamps) is paid out in fixed steps of the frame interval,
// so the game runs 60 steps a second on any refresh rate and on a slow device; of a stall
// only a quarter second is caught up. Only the last step of an animation frame is drawn:
// the others would never be seen. With `fast` each animation frame runs as many steps as fit
// in a short budget. A hidden tab sends the game to the background and suspends the page's
// sound; showing it brings both back. The canvas has as many pixels a CSS pixel as the device
// draws in time (engine::DrawingDensity), changed between animation frames only; runs on the
// virtual clock and those that take a screenshot draw at the device's own ratio, and
// RunOptions::density pins it.
#include <functional>
#include <memory>

#include "platform/engine/Application.h"

namespace web {

// Starts the loop and returns at once; the browser calls back. After the last frame the
// Application finishes and is destroyed, then `finish` maps its exit code to the page's,
// the delegate is destroyed and the runtime exits with that code.
void runMainLoop(std::unique_ptr<engine::ApplicationDelegate> delegate,
                 std::unique_ptr<engine::Application> app, std::function<int(int)> finish);

}  // namespace web
