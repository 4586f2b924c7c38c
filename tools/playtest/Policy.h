#pragma once
// The players the bot can be, by name. Each is a persona (Persona.h) in a file of its own:
//   greedy   always takes a best move, on a board at rest;
//   casual   overlooks some moves, prefers the better of those seen without always taking
//            the best, and swipes before the pieces have landed;
//   thinker  chooses as casual does, but looks at the board at rest for 1 to 6 s first;
//   random   takes any exchange that makes a run, each as likely as the next.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MovePicker.h"

namespace playbot {

// The values travel between processes: new personas go at the end.
enum class Policy { Greedy, Casual, Thinker, Random };
inline constexpr int kPolicyCount = 4;
inline constexpr Policy kAllPolicies[kPolicyCount] = {Policy::Greedy, Policy::Casual, Policy::Thinker,
                                                      Policy::Random};

const char* policyName(Policy policy);
std::optional<Policy> policyFromName(const std::string& name);
// A comma list of names, each once, in the order given; "both" is greedy and casual, "all"
// every persona. Nothing when a name is unknown or repeated.
std::optional<std::vector<Policy>> policiesFromList(const std::string& list);

// One of `moves` (ranked best first, not empty), as `policy` would choose.
Move pickMove(const std::vector<Move>& moves, Policy policy, std::mt19937_64& rng);

}  // namespace playbot
