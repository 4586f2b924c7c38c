// The greedy player: always a best move (one of the tied best at random), on a board at rest.
#include "Persona.h"

namespace playbot {

namespace {

class Greedy final : public Persona {
public:
    uint64_t streamSalt() const override { return 0; }
    Move pick(const std::vector<Move>& moves, std::mt19937_64& rng) override {
        size_t ties = 1;
        while (ties < moves.size() && moves[ties].value == moves[0].value) ++ties;
        return moves[std::uniform_int_distribution<size_t>(0, ties - 1)(rng)];
    }
};

}  // namespace

std::unique_ptr<Persona> makeGreedy() { return std::make_unique<Greedy>(); }

}  // namespace playbot
