/*
 * Opens one level on a row of consecutive seeds and counts the boards that offer no hint. One
 * PlaySession spans the whole count, while each seed gets its own LevelDriver, stepped until a
 * scene appears. A game that cannot be opened or shows no board ends the count with a failure
 * text.
 */
#include "OpeningCheck.h"

#include "Bot.h"
#include "LevelDriver.h"
#include "platform/engine/Log.h"
#include "play/GameScene.h"

namespace playbot {

namespace {

// The level host screen builds its board when its entry fade has ended.
constexpr int64_t kMostFramesToBoard = 600;

}  // namespace

OpeningCount countHintlessOpenings(const std::string& assetRoot, int level, uint64_t firstSeed, int seeds) {
    OpeningCount count;
    PlaySession session(assetRoot);
    for (int s = 0; s < seeds; ++s) {
        const uint64_t seed = firstSeed + static_cast<uint64_t>(s);
        LevelDriver driver;
        if (!driver.open(level, seed)) {
            count.failure =
                engine::format("the game did not start (seed %llu)", static_cast<unsigned long long>(seed));
            return count;
        }
        // Leaving this loop by a failed step or by the frame limit both end in the null check
        // below.
        while (!LevelDriver::scene() && driver.frames() < kMostFramesToBoard)
            if (!driver.step()) break;
        GameScene* scene = LevelDriver::scene();
        if (!scene) {
            count.failure = engine::format("level %d showed no board (seed %llu)", level,
                                           static_cast<unsigned long long>(seed));
            return count;
        }
        driver.step();  // the pieces are on the board
        // Counted only once a board was seen, so after a failure the figures cover the seeds
        // before it.
        ++count.seeds;
        if (!scene->hints()) ++count.withoutHint;
    }
    return count;
}

}  // namespace playbot
