#pragma once
// Scripted input: one event a line, '#' starts a comment.
//   <frame> down <x> <y> | <frame> move <x> <y> | <frame> up <x> <y>
//   <frame> tap <x> <y>     (down and up on the same frame)
//   <frame> key back
// x and y in design units, y up. Frames count from 0 and must not decrease.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, KeyBack };
    int64_t frame = 0;
    Kind kind = Kind::Tap;
    Vec2 position;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

std::optional<std::vector<ScriptEvent>> parseInputScript(const std::string& text, ScriptError* error);

}  // namespace engine
