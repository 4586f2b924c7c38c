#pragma once
// One run's result as a line of text, for the worker processes to send to the parent.
#include <optional>
#include <string>

#include "Bot.h"

namespace playbot {

// A line ending in '\n': the game's index in the parent's list, then the result.
std::string encodeRun(size_t index, const RunResult& run);
// Decodes one line (without its '\n'); nothing when it is not one encodeRun wrote.
std::optional<std::pair<size_t, RunResult>> decodeRun(const std::string& line);

}  // namespace playbot
