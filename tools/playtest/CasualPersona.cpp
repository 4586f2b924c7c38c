// The casual player: spots about half of the plain moves and most of those that make or set
// off a special; of what was spotted, each next-best move is half as likely as the one
// before it. Swipes as soon as the game takes a touch, pieces still falling or not.
#include <cmath>

#include "Persona.h"

namespace playbot {

namespace {

constexpr double kSeePlain = 0.5;
constexpr double kSeeSpecial = 0.85;
constexpr int kSpecialValue = 120;  // the picker's value of a move that makes a striped piece
constexpr double kNextBestWeight = 0.5;

class Casual final : public Persona {
public:
    uint64_t streamSalt() const override { return 0xC0FFEEull << 20; }
    bool swipesEagerly() const override { return true; }
    Move pick(const std::vector<Move>& moves, std::mt19937_64& rng) override {
        std::bernoulli_distribution seePlain(kSeePlain), seeSpecial(kSeeSpecial);
        std::vector<const Move*> seen;
        for (const Move& m : moves)
            if (m.value >= kSpecialValue ? seeSpecial(rng) : seePlain(rng)) seen.push_back(&m);
        if (seen.empty()) {
            // Nothing caught the eye: a finger lands on any move that works.
            return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
        }
        std::vector<double> weights;
        for (size_t i = 0; i < seen.size(); ++i)
            weights.push_back(std::pow(kNextBestWeight, static_cast<double>(i)));
        std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
        return *seen[choose(rng)];
    }
};

}  // namespace

std::unique_ptr<Persona> makeCasual() { return std::make_unique<Casual>(); }

}  // namespace playbot
