#include "Bot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "BoardInvariants.h"
#include "BoardSnapshot.h"
#include "MovePicker.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/HostBridge.h"
#include "play/Controller.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/ResultPage.h"
#include "play/SpecialTargetSprite.h"
#include "screens/GameApplication.h"
#include "screens/MainPage.h"

namespace playbot {

namespace fs = std::filesystem;

namespace {

constexpr float kSwipe = 40.0f;        // past the host screen's 30-unit threshold
constexpr int kSettledFrames = 3;      // a settle must hold this long
constexpr int kFlyingTargetTag = 2000; // the settle loop ignores these, so do we
constexpr int kHintTags[] = {100, 200};

Controller* hostScreen() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running || running->getChildren().empty()) return nullptr;
    return dynamic_cast<Controller*>(running->getChildren().front().get());
}

bool isMoving(const engine::Node& node, const GameScene& scene) {
    if (&node == scene.tutorialArrows || &node == scene.tutorialArrowB) return false;
    if (node.getNumberOfRunningActions() == 0) return false;
    if (node.getNumberOfRunningActionsByTag(kFlyingTargetTag) > 0) return false;
    for (int tag : kHintTags)
        if (node.getNumberOfRunningActionsByTag(tag) > 0) return false;
    return true;
}

// Null when calm, else what still moves.
const engine::Node* movingOn(const engine::Node* layer, const GameScene& scene) {
    if (!layer) return nullptr;
    if (layer->getNumberOfRunningActions() > 0) return layer;
    for (const auto& child : layer->getChildren())
        if (isMoving(*child, scene)) return child.get();
    return nullptr;
}

// Empty when nothing moves, no run or refill is pending and input is on; otherwise why not.
// Cells may stay empty: a piece on an overlay never falls, so what lies under it waits.
std::string unsettledReason(const GameScene& scene) {
    if (!engine::Director::getInstance().getEventDispatcher().isEnabled()) return "input is off";
    if (GameScene::moved || GameScene::touchedRow || GameScene::touchedColumn) return "a piece is selected";
    if (Utility::fill_Matrix) return "a refill is due";
    if (!Utility::all_CandyMatches.empty()) return "runs are listed";
    for (const engine::Node* layer : {static_cast<const engine::Node*>(GameScene::gamePlayLayer),
                                      static_cast<const engine::Node*>(scene.effectsLayer)}) {
        if (const engine::Node* node = movingOn(layer, scene))
            return engine::format("%s runs %d actions (tag %d, z %d, at %.1f, %.1f)",
                                  node == layer ? "a layer" : "a child", node->getNumberOfRunningActions(),
                                  node->getTag(), node->getLocalZOrder(), node->getPosition().x,
                                  node->getPosition().y);
    }
    return {};
}

TargetNeeds needsOf(const GameScene& scene) {
    TargetNeeds needs{};
    if (scene.panels)
        for (const auto& target : scene.panels->hudTargets)
            if (target && target->targetKind >= 1 && target->targetKind <= 22)
                needs[static_cast<size_t>(target->targetKind - 1)] = target->remaining;
    return needs;
}

// 0 none, 1 won, -1 lost.
int panelShown(const GameScene& scene) {
    if (!scene.panels || !scene.panels->hudLayer) return 0;
    const engine::Node* panel = scene.panels->hudLayer->getChildByName(ResultPage::kPanelName);
    if (!panel) return 0;
    return panel->getChildByName("levelfail") ? -1 : 1;
}

void clearBoardStatics() {
    for (auto& piece : GameScene::candy_List) piece.reset();
    for (auto& cell : GameScene::tile_Array) cell.reset();
    ZirirAziza::candyhorizonatallist.clear();
    ZirirAziza::candyverticalList.clear();
    ZirirAziza::row_Eliminator.clear();
    ZirirAziza::column_Eliminator.clear();
    ZirirAziza::ColorBombList.clear();
    ZirirAziza::T_LCandyList.clear();
    ZirirAziza::specialCandyPositions.clear();
    Utility::all_CandyMatches.clear();
    Utility::fill_Matrix = false;
    GameScene::gamePlayLayer = nullptr;
    GameScene::touchedRow = nullptr;
    GameScene::touchedColumn = nullptr;
    GameScene::moved = false;
}

// One swipe, spread over three frames: press, move past the threshold, release.
struct Gesture {
    engine::Vec2 from;
    engine::Vec2 to;
    int stage = 0;  // 0 idle, 1 press next, 2 move next, 3 release next
};

void feed(Gesture& gesture) {
    auto& events = engine::Director::getInstance().getEventDispatcher();
    switch (gesture.stage) {
        case 1: events.touchBegan(0, gesture.from); break;
        case 2: events.touchMoved(0, gesture.to); break;
        case 3: events.touchEnded(0, gesture.to); break;
        default: return;
    }
    gesture.stage = gesture.stage == 3 ? 0 : gesture.stage + 1;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace

const char* endName(RunResult::End end) {
    switch (end) {
        case RunResult::End::Won: return "won";
        case RunResult::End::Lost: return "lost";
        case RunResult::End::FrameCap: return "frame cap";
        case RunResult::End::Stuck: return "stuck";
        case RunResult::End::Fault: return "fault";
        case RunResult::End::Unplayable: return "unplayable";
    }
    return "?";
}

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

    // Every run starts from no progress, so levels 1 to 4 show their tutorial.
    engine::UserSettings::getInstance().clear();
    engine::Random::shared().seed(seed);
    std::mt19937_64 choice(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level));

    GameApplication game(level);
    engine::RunOptions run;
    run.video = engine::RunOptions::Video::Headless;
    run.fast = true;
    {
        engine::Application app(game, run);
        if (!app.start()) {
            result.fault = "the game did not start";
            clearBoardStatics();
            return result;
        }

        Gesture gesture;
        bool awaitingSwap = false;  // a swipe was made; did the game count it?
        int movesBefore = 0;
        int calmFrames = 0;
        int64_t idleSince = -1;
        bool endSeen = false;
        std::vector<std::pair<int, int>> refusedHere;  // refused swaps on the current board

        auto breakWith = [&](RunResult::End end, const std::string& why) {
            result.end = end;
            result.fault = why;
            result.faultMove = result.movesUsed;
            result.board = boardText();
        };

        for (;;) {
            if (result.frames >= options.frameCap) {
                const Controller* host = hostScreen();
                const GameScene* scene = host ? host->scene.get() : nullptr;
                breakWith(RunResult::End::FrameCap,
                          "frame cap reached" + (scene ? ": " + unsettledReason(*scene) : std::string()));
                break;
            }
            feed(gesture);
            const bool more = app.stepFrame();
            ++result.frames;

            Controller* host = hostScreen();
            GameScene* scene = host ? host->scene.get() : nullptr;
            if (host && !host->isLevelReadable()) {
                result.fault = "the level file was refused";
                break;
            }
            if (!more) {
                breakWith(RunResult::End::Fault, "the game ended the run loop");
                break;
            }
            if (!scene) {
                if (result.frames > 600) {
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
            if (!scene->levelRunning && !endSeen) {
                endSeen = true;
                result.movesLeft = LevelReadFromJson::moves > 0 ? LevelReadFromJson::moves : 0;
            }
            if (const int panel = panelShown(*scene)) {
                result.end = panel > 0 ? RunResult::End::Won : RunResult::End::Lost;
                result.score = scene->score;
                for (bool star : scene->starReached) result.stars += star;
                for (int left : needsOf(*scene)) result.targetsLeft += left > 0 ? left : 0;
                break;
            }
            if (gesture.stage != 0) continue;

            if (awaitingSwap && LevelReadFromJson::moves != movesBefore) {
                awaitingSwap = false;
                ++result.movesUsed;
                refusedHere.clear();
            }

            if (!unsettledReason(*scene).empty()) {
                calmFrames = 0;
                continue;
            }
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
            }
            if (!scene->levelRunning || LevelReadFromJson::moves <= 0) continue;

            const BoardSnapshot board = BoardSnapshot::take();
            std::vector<Move> moves = rankMoves(board, needsOf(*scene));
            // The game decides on its own colours whether a plain exchange makes a run.
            std::erase_if(moves, [&](const Move& m) {
                const CellCopy& a = board.at(m.row, m.column);
                const CellCopy& b = board.at(m.row + m.rowStep, m.column + m.columnStep);
                const bool combination = a.candyType == 12 || b.candyType == 12 ||
                                         (a.specialType != 0 && b.specialType != 0);
                for (auto [slot, step] : refusedHere)
                    if (slot == m.row * 8 + m.column && step == m.rowStep * 2 + m.columnStep) return true;
                return !combination &&
                       !scene->isMakeChain(m.row, m.column, m.row + m.rowStep, m.column + m.columnStep);
            });
            if (moves.empty()) {
                if (idleSince < 0) idleSince = result.frames;
                if (result.frames - idleSince > options.stuckSeconds * 60) {
                    breakWith(RunResult::End::Stuck,
                              refusedHere.empty()
                                  ? engine::format("no move found and no shuffle for %d s", options.stuckSeconds)
                                  : engine::format("every possible swap was refused (%zu in a row)", refusedHere.size()));
                    break;
                }
                continue;
            }
            idleSince = -1;
            // Among the best equal moves, pick one at random.
            size_t ties = 1;
            while (ties < moves.size() && moves[ties].value == moves[0].value) ++ties;
            const Move m = moves[std::uniform_int_distribution<size_t>(0, ties - 1)(choice)];
            gesture.from = Utility::get_X_and_Y(m.row, m.column);
            gesture.to = gesture.from + engine::Vec2(kSwipe * static_cast<float>(m.columnStep),
                                                     kSwipe * static_cast<float>(m.rowStep));
            gesture.stage = 1;
            awaitingSwap = true;
            movesBefore = LevelReadFromJson::moves;
            refusedHere.emplace_back(m.row * 8 + m.column, m.rowStep * 2 + m.columnStep);
            calmFrames = 0;
        }
    }
    clearBoardStatics();
    return result;
}

}  // namespace playbot
