#pragma once
// Stepping the director on the virtual clock, frame by frame (60 Hz unless a test says), and its input.
#include "platform/engine/Director.h"

namespace testsupport {

constexpr float kFrame = 1.0f / 60.0f;

inline void stepFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(dt);
}

// Frames of `seconds` length, rounded up.
inline void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60.0f + 0.999f)); }

inline engine::EventDispatcher& events() { return engine::Director::getInstance().getEventDispatcher(); }

}  // namespace testsupport
