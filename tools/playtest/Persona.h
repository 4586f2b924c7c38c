#pragma once
// A persona: how one kind of player chooses a move and how long they look at the board
// first. Every choice is drawn from the persona's own stream, which the bot seeds from the
// level, the seed and the persona, so a game replays whatever else runs beside it.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "MovePicker.h"
#include "Policy.h"

namespace playbot {

class Persona {
public:
    virtual ~Persona() = default;
    // Mixed into the stream's seed; greedy's and casual's are those older runs used.
    virtual uint64_t streamSalt() const = 0;
    // Swipes as soon as the game takes a touch, before the pieces land.
    virtual bool swipesEagerly() const { return false; }
    // Frames of game time spent looking at a board at rest before the next move.
    virtual int thinkingFrames(std::mt19937_64&) { return 0; }
    // One of `moves` (ranked best first, not empty).
    virtual Move pick(const std::vector<Move>& moves, std::mt19937_64& rng) = 0;
};

std::unique_ptr<Persona> makeGreedy();
std::unique_ptr<Persona> makeCasual();
std::unique_ptr<Persona> makeThinker();
std::unique_ptr<Persona> makeRandom();

std::unique_ptr<Persona> makePersona(Policy policy);

}  // namespace playbot
