#include "Policy.h"

#include <cmath>

namespace playbot {

namespace {

// A casual player spots about half of the plain moves and most of those that make or set
// off a special; of what was spotted, each next-best move is half as likely as the one
// before it.
constexpr double kSeePlain = 0.5;
constexpr double kSeeSpecial = 0.85;
constexpr int kSpecialValue = 120;  // the picker's value of a move that makes a striped piece
constexpr double kNextBestWeight = 0.5;

Move pickGreedy(const std::vector<Move>& moves, std::mt19937_64& rng) {
    size_t ties = 1;
    while (ties < moves.size() && moves[ties].value == moves[0].value) ++ties;
    return moves[std::uniform_int_distribution<size_t>(0, ties - 1)(rng)];
}

Move pickCasual(const std::vector<Move>& moves, std::mt19937_64& rng) {
    std::bernoulli_distribution seePlain(kSeePlain), seeSpecial(kSeeSpecial);
    std::vector<const Move*> seen;
    for (const Move& m : moves)
        if (m.value >= kSpecialValue ? seeSpecial(rng) : seePlain(rng)) seen.push_back(&m);
    if (seen.empty()) {
        // Nothing caught the eye: a finger lands on any move that works.
        return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
    }
    std::vector<double> weights;
    for (size_t i = 0; i < seen.size(); ++i) weights.push_back(std::pow(kNextBestWeight, static_cast<double>(i)));
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    return *seen[pick(rng)];
}

}  // namespace

const char* policyName(Policy policy) { return policy == Policy::Greedy ? "greedy" : "casual"; }

std::optional<Policy> policyFromName(const std::string& name) {
    if (name == "greedy") return Policy::Greedy;
    if (name == "casual") return Policy::Casual;
    return std::nullopt;
}

Move pickMove(const std::vector<Move>& moves, Policy policy, std::mt19937_64& rng) {
    return policy == Policy::Greedy ? pickGreedy(moves, rng) : pickCasual(moves, rng);
}

}  // namespace playbot
