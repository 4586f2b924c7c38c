// The weakest player: any exchange that makes a run, each as likely as the next, on a board
// at rest. Two specials or a colour bomb swapped together make no run; they are taken only
// when the board offers nothing else, as a finger that tries what is left.
#include "Persona.h"

namespace playbot {

namespace {

class Random final : public Persona {
public:
    uint64_t streamSalt() const override { return 0xD1CEull << 28; }
    Move pick(const std::vector<Move>& moves, std::mt19937_64& rng) override {
        std::vector<const Move*> runs;
        for (const Move& m : moves)
            if (!m.combination) runs.push_back(&m);
        if (runs.empty()) return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
        return *runs[std::uniform_int_distribution<size_t>(0, runs.size() - 1)(rng)];
    }
};

}  // namespace

std::unique_ptr<Persona> makeRandom() { return std::make_unique<Random>(); }

}  // namespace playbot
