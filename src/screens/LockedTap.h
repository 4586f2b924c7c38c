#pragma once
// The answer to a tap on something still locked (a level, a world under its cloud): the
// button shakes and a short note says what opens it.
#include <string>

#include "platform/engine/Geometry.h"

namespace engine {
class Node;
}

namespace screens {

// Tag of the shake, so a second tap restarts it instead of adding to it.
constexpr int kLockedShakeTag = 7301;

// A short sideways shake about `rest`, where the node stands when it is still.
void shakeLocked(engine::Node& node, engine::Vec2 rest);
// A note at the bottom of `parent`'s screen, replacing one of the same name, gone after
// `seconds`.
void showNote(engine::Node& parent, const std::string& text, const std::string& name, float seconds = 2.0f);
// What opens level `level`, or world `world` (counted from 0): winning the level before it.
std::string lockedLevelNote(int level);
std::string lockedWorldNote(int world, int levelsPerWorld);

}  // namespace screens
