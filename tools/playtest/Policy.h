#pragma once
// How the bot chooses among the moves it sees. The greedy player always takes a best move;
// the casual player overlooks some moves (the flashy ones less often), then prefers the
// better of those it saw without always taking the best, and does not wait for the board
// to come to rest before swiping.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MovePicker.h"

namespace playbot {

enum class Policy { Greedy, Casual };

const char* policyName(Policy policy);
std::optional<Policy> policyFromName(const std::string& name);

// Whether this player swipes as soon as the game takes a touch, before the pieces land.
inline bool swipesEagerly(Policy policy) { return policy == Policy::Casual; }

// One of `moves` (ranked best first, not empty).
Move pickMove(const std::vector<Move>& moves, Policy policy, std::mt19937_64& rng);

}  // namespace playbot
