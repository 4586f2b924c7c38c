#pragma once
// Plays a list of games in worker processes. The game keeps its state in statics, so games
// never share a process with games of another worker: the list is cut into chunks of
// consecutive games, and each chunk is played, in order, by a fresh process forked from a
// parent that never plays. A game's result therefore depends only on the list and the chunk
// size, never on how many workers run at once. A worker that crashes or hangs turns the game
// it was playing into a fault; the rest of its chunk is played by a new worker.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Bot.h"

namespace playbot {

struct Game {
    int level = 0;
    uint64_t seed = 0;
    Policy policy = Policy::Greedy;
    bool rescue = true;
};

struct RunnerOptions {
    std::string assetRoot;
    int jobs = 1;
    int chunk = 8;                 // games a worker plays one after another
    int gameTimeoutSeconds = 900;  // wall time a worker may spend on one game
    bool verbose = false;
    BotOptions bot;
};

struct RunnerOutput {
    std::vector<RunResult> runs;         // in the order of the games
    std::vector<size_t> firstOfProcess;  // per game: the index of the game its process began with
    double wallSeconds = 0;
    double cpuSeconds = 0;  // user + system time of the workers
    int workers = 0;        // processes started
};

RunnerOutput runGames(const std::vector<Game>& games, const RunnerOptions& options);

}  // namespace playbot

namespace playbot {

// Runs `work` in a fresh process forked from this one and returns the text it produced, so
// the statics it touches stay as they were here; empty when the process died.
std::string inFreshProcess(const std::function<std::string()>& work);

}  // namespace playbot
