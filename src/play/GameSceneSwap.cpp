// The swap request: what may be exchanged, whether it makes a run, the bounce of a refused
// pair, and the combinations of two specials swapped together.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Scene.h"
#include "play/BoardCells.h"
#include "play/CommonActions.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"

namespace {

using board::isItem;
using board::onBoard;
using board::pieceAt;

constexpr float kSwapSeconds = 0.15f;
// The T/L bomb and eliminator combination pulls its square in for this long.
constexpr float kPullSeconds = 0.8f;

std::shared_ptr<engine::CallFunc> call(std::function<void()> fn) {
    return engine::CallFunc::create(std::move(fn));
}

// Its sprite runs an action other than a hint's wiggle (which a touch has stopped by now).
bool isMovingPiece(const Candy* piece) {
    const MySprite* sprite = piece ? piece->sprite : nullptr;
    if (!sprite) return false;
    return sprite->getNumberOfRunningActions() >
           sprite->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag) +
               sprite->getNumberOfRunningActionsByTag(GameScene::kSecondWiggleTag);
}

}  // namespace

void GameScene::swap(int rowStep, int columnStep) {
    if (!touchedColumn || !touchedRow) return;
    const int tr = *touchedRow, tc = *touchedColumn;
    const int nr = tr + rowStep, nc = tc + columnStep;
    if (tr > 7) return;
    if (!Utility::check_valid_RowColumn_Swap(nr, nc)) return;
    if (tr < 0 || tc < 0 || tc > 7) return;
    if (stones[tr * 8 + tc] > 0 || stones[nr * 8 + nc] > 0) return;
    if (tileAtColumn(tr, tc) < 0 || tileAtColumn(nr, nc) < 0) return;
    // A piece still on its way to its cell would end up off it.
    if (isMovingPiece(pieceAt(tr, tc)) || isMovingPiece(pieceAt(nr, nc))) return;

    swapToRow = tr;
    swapToCol = tc;
    swapFromRow = nr;
    swapFromCol = nc;

    Candy* touched = pieceAt(tr, tc);
    Candy* neighbour = pieceAt(nr, nc);
    if (!touched || !touched->sprite || !neighbour) return;

    // The pair has exchanged cells when this runs: P now stands at swapTo, Q at swapFrom.
    auto colourBomb = [this] {
        Candy* p = pieceAt(swapToRow, swapToCol);
        Candy* q = pieceAt(swapFromRow, swapFromCol);
        if (!p || !q) return;
        const int other = p->candyType == piece::kColourBomb ? q->specialType : p->specialType;
        if (p->specialType == special::kColourBomb && q->specialType == special::kColourBomb)
            setTargetCandylabel(target::kTwoColourBombs, swapToRow, swapToCol);
        else if (other == 3)
            setTargetCandylabel(target::kColourBombAndTLBomb, swapToRow, swapToCol);
        else if (other == 1 || other == 2)
            setTargetCandylabel(target::kColourBombAndEliminator, swapToRow, swapToCol);
        if (p->candyType == piece::kColourBomb) {
            matchColor = q->candyType;
            _colorEliminatorAction(swapToRow, swapToCol, matchColor, q->specialType);
        } else {
            matchColor = p->candyType;
            _colorEliminatorAction(swapFromRow, swapFromCol, matchColor, p->specialType);
        }
    };

    std::function<void()> effect;
    if (touched->candyType == piece::kColourBomb) {
        if (isItem(neighbour->candyType)) return;
        effect = colourBomb;
    } else if (neighbour->candyType == piece::kColourBomb) {
        if (isItem(touched->candyType)) return;
        effect = colourBomb;
    } else if (touched->specialType != special::kPlain && neighbour->specialType != special::kPlain) {
        if (touched->specialType == special::kTLBomb || neighbour->specialType == special::kTLBomb) {
            const bool bothTL =
                touched->specialType == special::kTLBomb && neighbour->specialType == special::kTLBomb;
            effect = [this, bothTL] {
                if (bothTL) {
                    setTargetCandylabel(target::kTwoTLBombs, swapToRow, swapToCol);
                    _TLEliminatorAnimation(swapToRow, swapToCol, 3, 2);
                    _TLEliminatorAnimation(swapFromRow, swapFromCol, 3, 2);
                    Utility::fill_Matrix = true;
                    return;
                }
                setTargetCandylabel(target::kTLBombAndEliminator, swapToRow, swapToCol);
                crossEffect();
            };
        } else {
            effect = [this] {
                setTargetCandylabel(target::kTwoEliminators, swapToRow, swapToCol);
                _rowEliminatorAction(swapToRow, swapToCol);
                _columnEliminatorAction(swapFromRow, swapFromCol);
                Utility::fill_Matrix = true;
            };
        }
    } else if (isMakeChain(tr, tc, nr, nc)) {
        playGameEffectAt("sound/swipe.ogg", (tc + nc) / 2.0f);
        swapMade = true;
        movesNbomb();
        CommonActions::animateSprite(touched, neighbour);
        return;
    } else {
        playGameEffectAt("sound/swipe.ogg", (tc + nc) / 2.0f);
        playGameEffectAt("sound/no_match.ogg", (tc + nc) / 2.0f);
        CommonActions::reverseAnimate(touched, neighbour);
        return;
    }

    playGameEffectAt("sound/swipe.ogg", (tc + nc) / 2.0f);
    movesNbomb();
    auto swapStep = call([] {
        CommonActions::animateSprite(pieceAt(swapToRow, swapToCol), pieceAt(swapFromRow, swapFromCol), false);
    });
    gamePlayLayer->runAction(
        engine::Sequence::make(swapStep, engine::DelayTime::create(kSwapSeconds), call(effect)));
}

// A T/L bomb swapped with an eliminator: the 3 x 3 square around the touched cell is pulled
// into it, then the rows and columns through that square are cleared.
void GameScene::crossEffect() {
    const int cr = swapToRow, cc = swapToCol;
    // The lines go off once, from the play layer, when the pulled-in pieces arrive: run
    // from a pulled piece they would stop when the first line clear removes it.
    auto clearLines = [this, cr, cc] {
        for (int r = cr - 1; r <= cr + 1; ++r) {
            for (int c = cc - 1; c <= cc + 1; ++c) {
                if (!onBoard(r, c)) continue;
                _rowEliminatorAction(r, c);
                _columnEliminatorAction(r, c);
            }
        }
        Utility::fill_Matrix = true;
    };
    gamePlayLayer->runAction(
        engine::Sequence::make(engine::DelayTime::create(kPullSeconds), call(clearLines)));

    if (Candy* centre = pieceAt(cr, cc); centre && centre->sprite) {
        centre->sprite->setLocalZOrder(200);
        centre->sprite->runAction(engine::ScaleTo::create(0.9f, 2.0f));
    }
    const engine::Vec2 target = Utility::get_X_and_Y(cr, cc);
    for (int r = cr - 1; r <= cr + 1; ++r) {
        for (int c = cc - 1; c <= cc + 1; ++c) {
            if ((r == cr && c == cc) || !onBoard(r, c)) continue;
            Candy* piece = pieceAt(r, c);
            if (!piece || !piece->sprite || isItem(piece->candyType)) continue;
            piece->sprite->runAction(engine::Spawn::make(engine::MoveTo::create(kPullSeconds, target),
                                                         engine::ScaleTo::create(0.65f, 0.3f)));
        }
    }
}

bool GameScene::isMakeChain(int row1, int column1, int row2, int column2) {
    swapCandyForChainDetection(row1, column1, row2, column2, false);
    bool found = false;
    for (int row = 0; row < 8; ++row) {
        // Once a run is found, later rows only look at their first cell.
        const int lastColumn = found ? 0 : 7;
        for (int column = 0; column <= lastColumn; ++column) {
            Candy* piece = pieceAt(row, column);
            const int type = piece ? piece->candyType : 0;
            if (Utility::has_ChainatColumnRow(row, column, type)) {
                matchColor = type;
                found = true;
                break;
            }
        }
    }
    swapCandyForChainDetection(row1, column1, row2, column2, true);
    return found;
}

void GameScene::swapCandyForChainDetection(int row1, int column1, int row2, int column2, bool) {
    Candy* a = pieceAt(row1, column1);
    Candy* b = pieceAt(row2, column2);
    if (a && b) std::swap(a->candyType, b->candyType);
}
