#pragma once
// The play-tester bot: plays one real level headless on the virtual clock through the level
// host screen, with synthetic touches like a player's (press a piece's centre, swipe past
// the threshold towards the neighbour, release), and checks the board after every settle.
#include <cstdint>
#include <string>

#include "Policy.h"

namespace playbot {

// Process-wide set-up for bot runs: the asset root, a scratch data dir for the progress the
// win panel stores (removed again), no host methods and a quiet log. One at a time. A game
// that playLevel plays has the desktop's host for its length, which offers the video.
class PlaySession {
public:
    explicit PlaySession(const std::string& assetRoot, bool verbose = false);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

private:
    std::string dataDir_;
};

struct BotOptions {
    int64_t frameCap = 60 * 60 * 20;  // 20 minutes of game time
    int stuckSeconds = 40;            // a settled board without a move for this long is stuck
    Policy policy = Policy::Greedy;
    // Out of moves, the desktop offers five more for a video: watch it (once a level, as the
    // game allows), or close the offer.
    bool rescue = true;
    // A player who swipes before the pieces land (Persona::swipesEagerly) waits this long
    // after the game takes touches again.
    int reactionFrames = 12;
};

struct RunResult {
    enum class End { Won, Lost, FrameCap, Stuck, Fault, Unplayable };
    int level = 0;
    uint64_t seed = 0;
    Policy policy = Policy::Greedy;
    bool rescue = true;  // the player takes the video's five moves when offered
    End end = End::Unplayable;
    int movesGiven = 0;  // the level's move limit
    int movesUsed = 0;   // swaps the game counted
    int movesLeft = 0;   // when the level ended, before the move bonus used them up
    int refused = 0;     // swaps the game bounced back
    int score = 0;       // final score, move bonus included
    int scoreAtEnd = 0;  // when the level ended, before the move bonus
    int goal = 0;
    int stars = 0;
    int targetsLeft = 0;         // sum of the target counters at the end
    int64_t frames = 0;          // until the win or fail panel
    int settles = 0;             // settled boards checked
    int eagerSwipes = 0;         // swipes made while pieces still moved
    int offers = 0;              // video offers shown
    int rescues = 0;             // of those, watched for five more moves
    int hintsSeen = 0;           // hints the game showed (after seconds without a move)
    int64_t thinkingFrames = 0;  // frames the player spent looking at a board at rest
    std::string fault;           // what broke (Fault, Stuck, Unplayable)
    int faultMove = 0;           // moves made before it broke
    std::string board;           // the board as text when it broke
};

const char* endName(RunResult::End end);
// Frame cap, stuck, fault or a level that would not start: what a soak must never see.
bool isBroken(RunResult::End end);

RunResult playLevel(int level, uint64_t seed, const BotOptions& options = {});

}  // namespace playbot
