#include "Bot.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "BoardInvariants.h"
#include "BoardSnapshot.h"
#include "LevelDriver.h"
#include "MovePicker.h"
#include "Persona.h"
#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "play/Controller.h"
#include "play/GameScene.h"
#include "screens/MainPage.h"

namespace playbot {

namespace fs = std::filesystem;

namespace {

constexpr int kSettledFrames = 3;  // a settle must hold this long
constexpr int kNoLevelFrames = 600;
constexpr int64_t kCardFadeFrames = 30;  // longer than the card's fade
constexpr int kOfferLookFrames = 20;     // a player reads the offer before choosing

// The desktop's host for one game: it offers the video and plays none (the five moves come at
// once); it opens no page and copies nothing.
class DesktopHostForGame {
public:
    DesktopHostForGame() {
        host::DesktopHostConfig config;
        config.openUrls = false;
        config.open = [](const std::string&) { return false; };
        config.copyText = [](const std::string&) { return false; };
        host::installDesktopHost(host::HostBridge::shared(), config);
    }
    ~DesktopHostForGame() { host::HostBridge::shared().clear(); }
    DesktopHostForGame(const DesktopHostForGame&) = delete;
    DesktopHostForGame& operator=(const DesktopHostForGame&) = delete;
};

// A tap at the centre of `button`.
engine::Vec2 centreOf(const engine::Button& button) {
    const engine::Size size = button.getContentSize();
    return button.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

bool isCombination(const CellCopy& a, const CellCopy& b) {
    return a.candyType == piece::kColourBomb || b.candyType == piece::kColourBomb ||
           (a.specialType != special::kPlain && b.specialType != special::kPlain);
}

}  // namespace

const char* endName(RunResult::End end) {
    switch (end) {
        case RunResult::End::Won:
            return "won";
        case RunResult::End::Lost:
            return "lost";
        case RunResult::End::FrameCap:
            return "frame cap";
        case RunResult::End::Stuck:
            return "stuck";
        case RunResult::End::Fault:
            return "fault";
        case RunResult::End::Unplayable:
            return "unplayable";
    }
    return "?";
}

bool isBroken(RunResult::End end) { return end != RunResult::End::Won && end != RunResult::End::Lost; }

PlaySession::PlaySession(const std::string& assetRoot, bool verbose) {
    engine::setLogLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    engine::FileUtils::getInstance().setAssetRoot(assetRoot);
    std::error_code ec;
    std::string scratch = (fs::temp_directory_path(ec) / "bonbon-playtest-XXXXXX").string();
    if (mkdtemp(scratch.data())) dataDir_ = scratch;
    engine::UserSettings::getInstance().open(dataDir_.empty() ? scratch : dataDir_);
    host::HostBridge::shared().clear();
    MainPage::soundVolume = false;
}

PlaySession::~PlaySession() {
    engine::UserSettings::getInstance().clear();
    std::error_code ec;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
}

RunResult playLevel(int level, uint64_t seed, const BotOptions& options) {
    RunResult result;
    result.level = level;
    result.seed = seed;
    result.policy = options.policy;
    result.rescue = options.rescue;

    // Every run starts from no progress, so levels 1 to 4 show their tutorial.
    engine::UserSettings::getInstance().clear();
    const std::unique_ptr<Persona> persona = makePersona(options.policy);
    std::mt19937_64 choice(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level) +
                           persona->streamSalt());

    const DesktopHostForGame desktop;
    LevelDriver driver;
    if (!driver.open(level, seed)) {
        result.fault = "the game did not start";
        return result;
    }

    bool awaitingSwap = false;  // a swipe was made; did the game count it?
    int movesBefore = 0;
    int calmFrames = 0;
    int64_t idleSince = -1;
    bool endSeen = false;
    int64_t cardTappedAt = -kCardFadeFrames - 1;
    std::vector<std::pair<int, int>> refusedHere;  // swaps refused on the board as it stands

    int touchableFrames = 0;  // frames the game has taken touches while pieces still move
    int64_t offerSince = -1;  // the video offer is up since this frame
    int64_t thinkUntil = -1;  // the next move comes at this frame, not before
    bool hintWasShown = false;

    // Moves the bot sees on `board` that the game would take.
    auto playableMoves = [&](const BoardSnapshot& board) {
        std::vector<Move> moves = rankMoves(board, LevelDriver::needs());
        // The game decides on its own colours whether a plain exchange makes a run.
        std::erase_if(moves, [&](const Move& m) {
            const int r2 = m.row + m.rowStep, c2 = m.column + m.columnStep;
            for (auto [slot, step] : refusedHere)
                if (slot == m.row * 8 + m.column && step == m.rowStep * 2 + m.columnStep) return true;
            return !isCombination(board.at(m.row, m.column), board.at(r2, c2)) &&
                   !LevelDriver::scene()->isMakeChain(m.row, m.column, r2, c2);
        });
        return moves;
    };
    bool lastSwipeEager = false;
    auto swipe = [&](const Move& m) {
        lastSwipeEager = false;
        thinkUntil = -1;
        driver.swipe(m.row, m.column, m.rowStep, m.columnStep);
        awaitingSwap = true;
        movesBefore = LevelReadFromJson::moves;
        refusedHere.emplace_back(m.row * 8 + m.column, m.rowStep * 2 + m.columnStep);
        calmFrames = 0;
        touchableFrames = 0;
    };

    auto breakWith = [&](RunResult::End end, const std::string& why) {
        result.end = end;
        result.fault = why;
        result.faultMove = result.movesUsed;
        result.board = boardText();
    };

    for (;;) {
        if (driver.frames() >= options.frameCap) {
            breakWith(RunResult::End::FrameCap, "frame cap reached: " + LevelDriver::unsettledReason());
            break;
        }
        const bool more = driver.step();
        result.frames = driver.frames();

        Controller* host = LevelDriver::host();
        GameScene* scene = LevelDriver::scene();
        if (host && !host->isLevelReadable()) {
            result.fault = "the level file was refused";
            break;
        }
        if (!more) {
            breakWith(RunResult::End::Fault, "the game ended the run loop");
            break;
        }
        if (!scene) {
            if (result.frames > kNoLevelFrames) {
                result.fault = "no level was built";
                break;
            }
            continue;
        }
        if (result.goal == 0) {
            result.goal = LevelReadFromJson::target;
            result.movesGiven = LevelReadFromJson::moves;
        }

        if (auto faults = checkCounters(*scene); !faults.empty()) {
            breakWith(RunResult::End::Fault, joined(faults));
            break;
        }
        // The video's five moves start the level again; its end is the one after them.
        if (scene->levelRunning) endSeen = false;
        if (!scene->levelRunning && !endSeen) {
            endSeen = true;
            result.movesLeft = LevelReadFromJson::moves > 0 ? LevelReadFromJson::moves : 0;
            result.scoreAtEnd = scene->score;
        }
        if (const int panel = LevelDriver::panel()) {
            result.end = panel > 0 ? RunResult::End::Won : RunResult::End::Lost;
            result.score = scene->score;
            // The highest mark lit is what the win adds to the stored stars (one mark lights per
            // score update, so a jump past two marks leaves the lower one unlit).
            for (int i = 0; i < 3; ++i)
                if (scene->starReached[static_cast<size_t>(i)]) result.stars = i + 1;
            for (int left : LevelDriver::needs()) result.targetsLeft += left > 0 ? left : 0;
            break;
        }
        if (driver.swiping()) continue;
        const bool hintNow = LevelDriver::hintShown();
        result.hintsSeen += hintNow && !hintWasShown;
        hintWasShown = hintNow;

        // Out of moves: the offer of five more for a video, taken or closed through its buttons
        // (tapped again should a tap not reach it).
        if (engine::Button* watch = LevelDriver::offerButton(true)) {
            if (offerSince < 0) {
                offerSince = result.frames;
                ++result.offers;
            }
            engine::Button* button = options.rescue ? watch : LevelDriver::offerButton(false);
            const int64_t looked = result.frames - offerSince;
            if (button && looked > 0 && looked % kOfferLookFrames == 0) {
                const engine::Vec2 at = centreOf(*button);
                driver.tap(at.x, at.y);
            }
            continue;
        }
        if (offerSince >= 0) {
            offerSince = -1;
            // Watched: the level runs again with the five moves.
            result.rescues += scene->levelRunning;
        }

        // A player puts the card away first; a swipe on it would be swallowed, not refused.
        if (LevelDriver::cardShown()) {
            // Taken only while input is on; the card fades for a few frames once tapped.
            if (LevelDriver::inputBlockedReason().empty() && result.frames - cardTappedAt > kCardFadeFrames) {
                auto& director = engine::Director::getInstance();
                const engine::Vec2 origin = director.getVisibleOrigin();
                const engine::Size size = director.getVisibleSize();
                driver.tap(origin.x + size.width / 2, origin.y + size.height / 2);
                cardTappedAt = result.frames;
            }
            continue;
        }
        if (awaitingSwap && LevelReadFromJson::moves != movesBefore) {
            awaitingSwap = false;
            ++result.movesUsed;
            refusedHere.clear();
        }
        if (!LevelDriver::unsettledReason().empty()) {
            calmFrames = 0;
            // A touch is taken while pieces still move: an eager player is already swiping.
            const bool takesTouch = LevelDriver::inputBlockedReason().empty();
            touchableFrames = takesTouch ? touchableFrames + 1 : 0;
            if (!persona->swipesEagerly() || awaitingSwap || touchableFrames < options.reactionFrames ||
                !scene->levelRunning || LevelReadFromJson::moves <= 0)
                continue;
            const BoardSnapshot board = BoardSnapshot::take();
            std::vector<Move> moves = playableMoves(board);
            if (moves.empty()) continue;
            const Move m = persona->pick(moves, choice);
            swipe(m);
            lastSwipeEager = true;
            ++result.eagerSwipes;
            continue;
        }
        touchableFrames = 0;
        if (++calmFrames < kSettledFrames) continue;
        if (calmFrames == kSettledFrames) {
            ++result.settles;
            if (auto faults = checkSettledBoard(); !faults.empty()) {
                breakWith(RunResult::End::Fault, joined(faults));
                break;
            }
        }
        if (awaitingSwap) {
            // Settled again without the move being counted: the game bounced it.
            awaitingSwap = false;
            ++result.refused;
            // A swipe on moving pieces may be refused for the motion alone; the same exchange
            // on the board at rest is still worth a try.
            if (lastSwipeEager) refusedHere.pop_back();
        }
        if (!scene->levelRunning || LevelReadFromJson::moves <= 0) continue;

        const BoardSnapshot board = BoardSnapshot::take();
        std::vector<Move> moves = playableMoves(board);
        if (moves.empty()) {
            if (idleSince < 0) idleSince = result.frames;
            if (result.frames - idleSince > options.stuckSeconds * 60) {
                breakWith(RunResult::End::Stuck,
                          refusedHere.empty()
                              ? engine::format("no move found and no shuffle for %d s", options.stuckSeconds)
                              : engine::format("every possible swap was refused (%zu in a row)",
                                               refusedHere.size()));
                break;
            }
            continue;
        }
        idleSince = -1;
        // A thinker looks at the board first; the game's clock runs on meanwhile.
        if (thinkUntil < 0) {
            const int frames = persona->thinkingFrames(choice);
            thinkUntil = result.frames + frames;
            result.thinkingFrames += frames;
        }
        if (result.frames < thinkUntil) continue;
        // What the board holds now (a hint, a shuffle may have come) is what the move is made on.
        swipe(persona->pick(moves, choice));
    }
    return result;
}

}  // namespace playbot
