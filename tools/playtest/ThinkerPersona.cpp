// The thinker: chooses as the casual player does, but only after looking at the board at
// rest for 1 to 6 s of game time, so the hint, the shuffle and every timer of the level get
// their turn before each move.
#include "Persona.h"

namespace playbot {

namespace {

constexpr int kFramesASecond = 60;
constexpr int kFewestSeconds = 1, kMostSeconds = 6;

class Thinker final : public Persona {
public:
    uint64_t streamSalt() const override { return 0x7A1Cull << 24; }
    int thinkingFrames(std::mt19937_64& rng) override {
        return std::uniform_int_distribution<int>(kFewestSeconds * kFramesASecond,
                                                  kMostSeconds * kFramesASecond)(rng);
    }
    Move pick(const std::vector<Move>& moves, std::mt19937_64& rng) override {
        return casual_->pick(moves, rng);
    }

private:
    std::unique_ptr<Persona> casual_ = makeCasual();
};

}  // namespace

std::unique_ptr<Persona> makeThinker() { return std::make_unique<Thinker>(); }

}  // namespace playbot
