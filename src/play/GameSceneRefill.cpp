// Removal of the matched runs and the refill: pieces fall, slide diagonally and hop over
// gaps into the emptied cells, then the spawn rows above the board are filled again.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Constants.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "play/BoardCells.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"
#include "play/PlayFeel.h"

namespace {

using board::isItem;
using board::pieceAt;

constexpr float kCell = 55.0f;
constexpr float kStepSeconds = 0.1f;
constexpr float kHopSeconds = 0.01f;
// Each queued step of the longest list adds this much to the closing pause.
constexpr float kPausePerStep = 0.15f;
constexpr float kCollectPause = 0.4f;
constexpr float kCloseRetrySeconds = 0.05f;
constexpr int kZPieces = 11;

int typeAt(int row, int column) {
    const Candy* c = pieceAt(row, column);
    return c ? c->candyType : 0;
}

// A slot without a cell whose left (or else right) neighbour has no piece either.
bool isWideGap(int row, int column) {
    if (column != 0 && typeAt(row, column - 1) == 0) return true;
    return column != 7 && typeAt(row, column + 1) == 0;
}

// The special a run of each list makes.
struct SpecialOfList {
    const std::vector<ZirirAziza::Run>* runs;
    std::string prefix;
    int specialType;
    bool colourBomb;
};

// Where a run's pop-up shows and in which colour, read before the run is taken off.
struct RunPopup {
    engine::Vec2 at;
    int colour = 0;
    int scoreBefore = 0;
};

RunPopup popupOf(const ZirirAziza::Run& run, int score) {
    RunPopup popup;
    popup.scoreBefore = score;
    if (run.empty()) return popup;
    for (const Candy* p : run) popup.at = popup.at + Utility::get_X_and_Y(p->row, p->column);
    popup.at = popup.at * (1.0f / static_cast<float>(run.size()));
    popup.colour = run.front()->candyType;
    return popup;
}

}  // namespace

bool GameScene::removeMatchedCandy() {
    const bool anyRun = !ZirirAziza::ColorBombList.empty() || !ZirirAziza::row_Eliminator.empty() ||
                        !ZirirAziza::column_Eliminator.empty() || !ZirirAziza::T_LCandyList.empty() ||
                        !ZirirAziza::candyhorizonatallist.empty() || !ZirirAziza::candyverticalList.empty();
    if (anyRun) {
        cascadeStep = swapMade ? 1 : cascadeStep + 1;
        if (feel && !moveBonusRunning) feel->cascadeStep(cascadeStep);
    }

    auto showPoints = [this](const RunPopup& popup) {
        if (feel) feel->runScored(popup.at, popup.colour, score - popup.scoreBefore);
    };
    // Specials are made at a swapped cell when the run came from the swap, else at the
    // run's first piece.
    auto becomesSpecial = [this](const Candy* p, bool firstOfRun) {
        if (swapMade)
            return (p->row == swapToRow && p->column == swapToCol) ||
                   (p->row == swapFromRow && p->column == swapFromCol);
        return firstOfRun;
    };

    // Copies: the effects set off below must not disturb the walk.
    const SpecialOfList lists[] = {
        {&ZirirAziza::ColorBombList, "", special::kColourBomb, true},
        {&ZirirAziza::row_Eliminator, columnCandyPrefix, special::kColumnEliminator, false},
        {&ZirirAziza::column_Eliminator, rowCandyPrefix, special::kRowEliminator, false},
    };
    for (int li = 0; li < 3; ++li) {
        const SpecialOfList& list = lists[li];
        const std::vector<ZirirAziza::Run> runs = *list.runs;
        for (const auto& run : runs) {
            const RunPopup popup = popupOf(run, score);
            for (size_t i = 0; i < run.size(); ++i) {
                Candy* p = run[i];
                const int colour = p->candyType;
                if (p->specialType != special::kPlain) _handleSpecialCandy(p->specialType, p->row, p->column);
                if (becomesSpecial(p, i == 0)) {
                    generateSpecialCandy(p, list.prefix, list.specialType,
                                         list.colourBomb ? piece::kColourBomb : colour);
                } else if (p->specialType == special::kPlain && p->sprite) {
                    checkRemovingCandy(p);
                }
            }
            showPoints(popup);
        }
        // T/L groups come second, between the colour bombs and the eliminators.
        if (li != 0) continue;
        const std::vector<ZirirAziza::Run> groups = ZirirAziza::T_LCandyList;
        for (const auto& group : groups) {
            const RunPopup popup = popupOf(group, score);
            for (Candy* p : group) {
                const int colour = p->candyType;
                if (p->specialType != special::kPlain) _handleSpecialCandy(p->specialType, p->row, p->column);
                auto& crossings = ZirirAziza::specialCandyPositions;
                auto at = std::find_if(crossings.begin(), crossings.end(),
                                       [p](const Candy* c) { return c && c->isCandyEqual(*p); });
                if (at != crossings.end()) {
                    generateSpecialCandy(p, tlCandyPrefix, 3, colour);
                    crossings.erase(at);
                }
                if (p->specialType == special::kPlain && p->sprite) checkRemovingCandy(p);
            }
            showPoints(popup);
        }
    }
    for (const auto* plain : {&ZirirAziza::candyhorizonatallist, &ZirirAziza::candyverticalList}) {
        const std::vector<ZirirAziza::Run> runs = *plain;
        for (const auto& run : runs) {
            const RunPopup popup = popupOf(run, score);
            for (Candy* p : run) {
                if (p->specialType != special::kPlain)
                    _handleSpecialCandy(p->specialType, p->row, p->column);
                else if (p->sprite)
                    checkRemovingCandy(p);
            }
            showPoints(popup);
        }
    }

    swapMade = false;
    if (!Utility::fill_Matrix) return false;
    objectFilling(gamePlayLayer);
    Utility::fill_Matrix = false;
    return true;
}

void GameScene::objectFilling(engine::Node*) {
    for (auto& piece : candy_List)
        if (piece) piece->pendingMoves.clear();

    auto step = [](float seconds, float dx, float dy) {
        return std::static_pointer_cast<engine::FiniteTimeAction>(
            engine::MoveBy::create(seconds, engine::Vec2(dx, dy)));
    };
    // A piece came down from the spawn rows into the board.
    bool entered = false;
    auto makeMove = [this, &entered](Candy* from, Candy* to, std::vector<engine::FiniteActionPtr> steps) {
        if (from->row >= 8 && to->row < 8) entered = true;
        if (!from->pendingMoves.empty()) {
            to->pendingMoves = from->pendingMoves;
            from->pendingMoves.clear();
        }
        for (auto& s : steps) to->pendingMoves.push_back(std::move(s));
        moveCandy(from, to);
    };

    bool movedSomething = true;
    while (movedSomething) {
        movedSomething = false;
        std::vector<Candy*> listed;
        for (int r = 1; r < 16; ++r) {
            for (int k = 0; k < 8; ++k) {
                Candy* c = pieceAt(r, k);
                if (c && c->candyType >= piece::kFirstColour && tileAtColumn(r, k) >= tile::kPlain)
                    listed.push_back(c);
            }
        }
        for (Candy* s : listed) {
            const int r = s->row, k = s->column;
            if (typeAt(r - 1, k) == -1) {
                makeMove(s, pieceAt(r - 1, k), {step(kStepSeconds, 0, -kCell)});
            } else if (r != 15 && k != 7 && typeAt(r - 1, k + 1) == -1 && checkValidright(r, k)) {
                makeMove(s, pieceAt(r - 1, k + 1), {step(kStepSeconds, kCell, -kCell)});
            } else if (r != 15 && k != 0 && typeAt(r - 1, k - 1) == -1 && checkValidleft(r, k)) {
                makeMove(s, pieceAt(r - 1, k - 1), {step(kStepSeconds, -kCell, -kCell)});
            } else if (typeAt(r - 1, k) == 0 && isWideGap(r - 1, k)) {
                int t = r - 2;
                while (t >= 0 && !(typeAt(t, k) == -1 && isWideGap(t + 1, k))) --t;
                if (t < 0) continue;
                makeMove(s, pieceAt(t, k),
                         {step(kHopSeconds, 0, -kCell * static_cast<float>(r - t - 1)),
                          step(kStepSeconds, 0, -kCell)});
            } else {
                continue;
            }
            movedSomething = true;
        }
    }

    size_t longest = 0;
    float lastLanding = 0;
    int fallers = 0, columns = 0;
    for (auto& piece : candy_List) {
        if (!piece || piece->pendingMoves.empty() || !piece->sprite) continue;
        ++fallers;
        columns += piece->column;
        auto landing = engine::Spawn::make(
            engine::JumpTo::create(0.16f, Utility::get_X_and_Y(piece->row, piece->column), 9, 1),
            engine::EaseIn::create(engine::ScaleTo::create(0.14f, 1.0f), 2));
        piece->pendingMoves.push_back(landing);
        longest = std::max(longest, piece->pendingMoves.size());
        auto fall = engine::Sequence::create(piece->pendingMoves);
        lastLanding = std::max(lastLanding, fall->getDuration());
        piece->sprite->runAction(fall);
    }

    // A column drained sideways past holes can empty its spawn rows before its own cells
    // are full: once the spawn rows are filled again, the rest comes down in a second wave.
    if (entered && emptyCellLeft() && emptySpawnSlotLeft()) releaseRefillAfter(0);

    // One soft landing when the last piece of the wave comes to rest; a timer, not an
    // action, so the board's wait is not lengthened by it.
    if (fallers > 0) {
        const float column = static_cast<float>(columns) / static_cast<float>(fallers);
        gamePlayLayer->scheduleOnce([column](float) { playGameEffectAt("sound/land.ogg", column); },
                                    lastLanding, engine::format("landing%d", ++landings));
    }
    const float closing = std::max(kPausePerStep * static_cast<float>(longest), lastLanding);
    gamePlayLayer->runAction(engine::Sequence::make(engine::DelayTime::create(closing),
                                                    engine::CallFunc::create([this] { closeRefill(); })));
}

bool GameScene::emptyCellLeft() const {
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            if (typeAt(r, k) == piece::kEmpty && tileAtColumn(r, k) != tile::kNoCell) return true;
    return false;
}

bool GameScene::emptySpawnSlotLeft() const {
    for (int r = 8; r < 16; ++r)
        for (int k = 0; k < 8; ++k)
            if (typeAt(r, k) == piece::kEmpty && tileAtColumn(r, k) != tile::kNoCell) return true;
    return false;
}

void GameScene::closeRefill() {
    if (!gamePlayLayer) return;
    // A refill still to come, or runs the landing made, end the turn later.
    if (Utility::fill_Matrix || gamePlayLayer->getNumberOfRunningActionsByTag(kRefillReleaseTag) > 0 ||
        Utility::boardHasRun())
        return;
    // Something else still moves (an effect's piece): input returns once it has landed.
    if (piecesMoving()) {
        gamePlayLayer->runAction(engine::Sequence::make(engine::DelayTime::create(kCloseRetrySeconds),
                                                        engine::CallFunc::create([this] { closeRefill(); })));
        return;
    }
    // Items that reached the bottom row leave before the player moves again; their refill
    // closes the turn.
    for (int c = 0; c < 8; ++c) {
        if (const Candy* piece = pieceAt(0, c); piece && isItem(piece->candyType)) {
            gamePlayLayer->runAction(
                engine::Sequence::make(engine::DelayTime::create(kCollectPause),
                                       engine::CallFunc::create([this] { specialcollect(); })));
            return;
        }
    }

    cascadeStep = 0;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    if (LevelReadFromJson::moves > 0) {
        events.setEnabled(true);
        if (touchedRow && touchedColumn) {
            touchedRow = nullptr;
            touchedColumn = nullptr;
        }
        moved = false;
    }
    if (levelComplete()) events.setEnabled(LevelReadFromJson::moves == 0 && my_Touch);
    // From the win decision to the win panel nothing may leave the level.
    if (winDecided) events.setEnabled(false);
}

void GameScene::fillTopRow(int) {
    std::vector<Candy*> empty;
    for (int r = 8; r < 16; ++r)
        for (int k = 0; k < 8; ++k)
            if (Candy* c = pieceAt(r, k);
                c && tileAtColumn(r, k) != tile::kNoCell && c->candyType == piece::kEmpty)
                empty.push_back(c);
    for (Candy* c : empty) {
        c->candyType = engine::Random::shared().range(1, 5);
        auto sprite = MySprite::createWithFrameCache(c->get_NormalCandy_Name());
        if (!sprite) continue;
        sprite->initOptions(c->candyType, c->row, c->column);
        c->sprite = sprite.get();
        gamePlayLayer->addChild(sprite, kZPieces);
    }
}

void GameScene::moveCandy(Candy* from, Candy* to) {
    std::swap(from->candyType, to->candyType);
    std::swap(from->specialType, to->specialType);
    std::swap(from->bombLabel, to->bombLabel);
    std::swap(from->collectSprite, to->collectSprite);
    std::swap(from->sprite, to->sprite);
    if (to->sprite) {
        to->sprite->gridRow = to->row;
        to->sprite->gridColumn = to->column;
    }
}

namespace {

// May the piece at (r, k) slide down past the slot (r, side) beside it?
bool maySlide(int r, int k, int side) {
    const int besideType = typeAt(r, side);
    if (besideType == -2 || besideType == 0 || GameScene::tileAtColumn(r, side) <= 0) return true;
    if (besideType != -1) return false;
    // The slot beside is empty too: slide only when a stone above in this column blocks
    // the straight way down for good.
    for (int row = r + 1; row <= 7; ++row)
        if (typeAt(row, k) == -2) return true;
    return false;
}

}  // namespace

bool GameScene::checkValidright(int row, int column) { return maySlide(row, column, column + 1); }

bool GameScene::checkValidleft(int row, int column) { return maySlide(row, column, column - 1); }
