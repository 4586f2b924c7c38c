// Hints and shuffle: the search for a possible move on an idle board, the wiggle of its two
// pieces, and the shuffle of the plain pieces when there is none.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/BoardCells.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/HintCandy.h"
#include "play/MySprite.h"

namespace {

using board::isColour;
using board::isItem;
using board::pieceAt;

constexpr int kZBanner = 100;
constexpr int kZFlyingPiece = 201;
constexpr int kZPieces = 11;
// Permutations tried before the pool gets fresh colours, and fresh draws tried after that.
constexpr int kMaxPermutations = 100;
constexpr int kMaxFreshDraws = 100;

engine::Vec2 visibleCentre() {
    auto& director = engine::Director::getInstance();
    const engine::Size s = director.getVisibleSize();
    return director.getVisibleOrigin() + engine::Vec2(s.width / 2, s.height / 2);
}

// A cell whose piece may take part in a hint: a plain cell without stone, holding a piece.
bool hintable(int row, int column) {
    const Candy* piece = pieceAt(row, column);
    return piece && piece->sprite && GameScene::stones[static_cast<size_t>(row * 8 + column)] == 0 &&
           GameScene::tileAtColumn(row, column) == 1;
}

// A cell whose piece a swap may move: any cell without stone or overlay, floors included.
bool movable(int row, int column) {
    const Candy* piece = pieceAt(row, column);
    return piece && piece->sprite && GameScene::stones[static_cast<size_t>(row * 8 + column)] == 0 &&
           GameScene::tileAtColumn(row, column) > 0;
}

// Does exchanging the two pieces make a move? Leaves the board's colours as they were.
bool isMove(Candy* a, Candy* b) {
    if (a->candyType == piece::kColourBomb || b->candyType == piece::kColourBomb) {
        // The swap refuses a colour bomb with an item.
        return !isItem(a->candyType) && !isItem(b->candyType);
    }
    if (a->specialType > special::kPlain && b->specialType > special::kPlain) return true;
    // A trial on the board's colours only: full detection would switch input off and
    // arm a refill for runs that are never made.
    std::swap(a->candyType, b->candyType);
    const bool run = Utility::boardHasRun();
    std::swap(a->candyType, b->candyType);
    return run;
}

// The cells whose colours a shuffle may move: plain colour pieces on cells without
// obstacles over them. Specials, bombs, items, stones, collect marks and empty slots stay.
std::vector<Candy*> shufflePool() {
    std::vector<Candy*> pool;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            Candy* piece = pieceAt(r, c);
            if (!piece || GameScene::tileAtColumn(r, c) <= 0 ||
                GameScene::stones[static_cast<size_t>(r * 8 + c)] != 0)
                continue;
            if (!isColour(piece->candyType) || piece->specialType != special::kPlain || piece->bombLabel ||
                piece->collectSprite)
                continue;
            pool.push_back(piece);
        }
    }
    return pool;
}

// The colours of rows 0..7, to tell one board from another.
std::vector<int> boardColours() {
    std::vector<int> colours(64, 0);
    for (int slot = 0; slot < 64; ++slot)
        if (const Candy* piece = pieceAt(slot / 8, slot % 8))
            colours[static_cast<size_t>(slot)] = piece->candyType;
    return colours;
}

// Gives pool pieces colours under which some exchange of movable neighbours lines up three
// of one colour, and true; false, with the colours as they were, when no colouring can:
// then no arrangement of the pool gives a move.
bool colourForAMove(const std::vector<Candy*>& pool) {
    auto inPool = [&pool](const Candy* piece) {
        return std::find(pool.begin(), pool.end(), piece) != pool.end();
    };
    constexpr int kSteps[2][2] = {{0, 1}, {1, 0}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            for (const auto& step : kSteps) {
                const int r2 = r + step[0], c2 = c + step[1];
                if (r2 > 7 || c2 > 7 || !movable(r, c) || !movable(r2, c2)) continue;
                Candy* a = pieceAt(r, c);
                Candy* b = pieceAt(r2, c2);
                // The piece in a cell once the two are exchanged.
                auto after = [&](int row, int column) -> Candy* {
                    if (row == r && column == c) return b;
                    if (row == r2 && column == c2) return a;
                    return pieceAt(row, column);
                };
                for (const auto& to : {std::pair{r, c}, std::pair{r2, c2}}) {
                    for (const auto& line : kSteps) {
                        for (int first = -2; first <= 0; ++first) {
                            std::array<Candy*, 3> three{};
                            int colour = 0;
                            bool fits = true;
                            for (int k = 0; k < 3 && fits; ++k) {
                                const int row = to.first + (first + k) * line[0];
                                const int column = to.second + (first + k) * line[1];
                                Candy* piece = row >= 0 && row <= 7 && column >= 0 && column <= 7
                                                   ? after(row, column)
                                                   : nullptr;
                                three[static_cast<size_t>(k)] = piece;
                                if (!piece) {
                                    fits = false;
                                } else if (!inPool(piece)) {
                                    // A piece the shuffle leaves alone keeps its colour.
                                    if (!isColour(piece->candyType) || (colour && colour != piece->candyType))
                                        fits = false;
                                    else
                                        colour = piece->candyType;
                                }
                            }
                            if (!fits) continue;
                            std::array<int, 3> before{};
                            for (size_t k = 0; k < 3; ++k) before[k] = three[k]->candyType;
                            for (Candy* piece : three)
                                if (inPool(piece)) piece->candyType = colour ? colour : 1;
                            if (isMove(a, b)) return true;
                            for (size_t k = 0; k < 3; ++k) three[k]->candyType = before[k];
                        }
                    }
                }
            }
        }
    }
    return false;
}

// A hint may wiggle for as long as the player thinks: its pieces turn 30 times a second,
// both on the same frames, so every other frame draws nothing.
constexpr float kWiggleStepsPerSecond = 30.0f;

std::shared_ptr<engine::FiniteTimeAction> wiggle(float firstAngle) {
    auto out =
        engine::Spawn::make(engine::RotateTo::create(1.0f, firstAngle), engine::ScaleTo::create(1.0f, 1.1f));
    auto back =
        engine::Spawn::make(engine::RotateTo::create(1.0f, -firstAngle), engine::ScaleTo::create(1.0f, 0.7f));
    return engine::EaseSteps::create(engine::Sequence::make(out, back), kWiggleStepsPerSecond);
}

}  // namespace

bool GameScene::someExchangeMakesRun() {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            if (!movable(r, c)) continue;
            if (r < 7 && movable(r + 1, c) && isMove(pieceAt(r, c), pieceAt(r + 1, c))) return true;
            if (c < 7 && movable(r, c + 1) && isMove(pieceAt(r, c), pieceAt(r, c + 1))) return true;
        }
    return false;
}

HintCandy* GameScene::hints() {
    currentHint.reset();
    for (int b = 0; b <= 6; ++b) {
        for (int j = 0; j <= 7; ++j) {
            if (hintable(b, j) && hintable(b + 1, j) && isMove(pieceAt(b, j), pieceAt(b + 1, j))) {
                currentHint = std::make_unique<HintCandy>(pieceAt(b, j), pieceAt(b + 1, j));
                break;
            }
            if (hintable(j, b) && hintable(j, b + 1) && isMove(pieceAt(j, b), pieceAt(j, b + 1))) {
                currentHint = std::make_unique<HintCandy>(pieceAt(j, b), pieceAt(j, b + 1));
                break;
            }
        }
    }
    return currentHint.get();
}

void GameScene::hint_or_shuffle() {
    if (!gamePlayLayer) return;
    hintShown = true;
    if (currentHint) {
        Candy* first = currentHint->firstCandy;
        Candy* second = currentHint->secondCandy;
        auto start = engine::CallFunc::create([this, first, second] {
            // The board may have changed since the search; look again at the next check.
            if (!boardSettled()) {
                hintCheck = true;
                return;
            }
            // The records stay; what stands in them is read when the wiggle starts.
            if (first && first->sprite) {
                auto a = engine::RepeatForever::create(wiggle(60));
                a->setTag(kFirstWiggleTag);
                first->sprite->runAction(a);
            }
            if (second && second->sprite) {
                auto b = engine::RepeatForever::create(wiggle(-60));
                b->setTag(kSecondWiggleTag);
                second->sprite->runAction(b);
            }
        });
        auto pending = engine::Sequence::make(engine::DelayTime::create(4.0f), start);
        pending->setTag(kPendingHintTag);
        gamePlayLayer->runAction(pending);
        return;
    }
    // The shuffle has given up on this very board, which still has a move off the plain cells.
    if (!hintlessBoard.empty() && hintlessBoard == boardColours()) {
        hintShown = false;
        return;
    }
    auto pending = engine::Sequence::make(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                              if (!boardSettled()) {
                                                  hintCheck = true;
                                                  return;
                                              }
                                              shuffle(true);
                                          }));
    pending->setTag(kPendingHintTag);
    gamePlayLayer->runAction(pending);
}

void GameScene::cancelHint() {
    if (!hintShown) return;
    hintShown = false;
    stopHints();
    // The board that comes to rest is another board: search it, or a dead one stays unshuffled.
    hintCheck = true;
}

void GameScene::stopHints() {
    if (gamePlayLayer) gamePlayLayer->stopAllActionsByTag(kPendingHintTag);
    for (int slot = 0; slot < 64; ++slot) {
        Candy* piece = candy_List[static_cast<size_t>(slot)].get();
        if (!piece || !piece->sprite) continue;
        MySprite* sprite = piece->sprite;
        if (sprite->getNumberOfRunningActionsByTag(kFirstWiggleTag) == 0 &&
            sprite->getNumberOfRunningActionsByTag(kSecondWiggleTag) == 0)
            continue;
        sprite->stopAllActionsByTag(kFirstWiggleTag);
        sprite->stopAllActionsByTag(kSecondWiggleTag);
        sprite->setRotation(0);
        sprite->setScale(1);
    }
}

void GameScene::shuffle(bool showBanner) {
    if (!gamePlayLayer) return;
    auto banner = [this, showBanner] {
        if (!showBanner || !effectsLayer) return;
        playGameEffect("sound/banner.ogg");
        if (auto sprite = engine::Sprite::createWithSpriteFrameName("nomorematch.png")) {
            sprite->setScale(0.5f);
            sprite->setPosition(visibleCentre());
            effectsLayer->addChild(sprite, kZBanner);
            sprite->runAction(
                engine::Sequence::make(engine::ScaleTo::create(0.3f, 0.8f), engine::DelayTime::create(1.0f),
                                       engine::ScaleTo::create(0.2f, 0), engine::RemoveSelf::create()));
        }
    };

    const std::vector<Candy*> pool = shufflePool();
    std::vector<int> colours;
    for (const Candy* piece : pool) colours.push_back(piece->candyType);
    const std::vector<int> original = colours;
    auto writeBack = [&pool](const std::vector<int>& values) {
        for (size_t i = 0; i < pool.size(); ++i) pool[i]->candyType = values[i];
    };

    // Bounded: some pools give no hint in any order (too few pieces, cells that cannot
    // line up three, or every cell under a floor). Then fresh colours are tried.
    auto& random = engine::Random::shared();
    bool found = false;
    for (int attempt = 0; attempt < kMaxPermutations && !found; ++attempt) {
        random.shuffle(colours.begin(), colours.end());
        writeBack(colours);
        found = hints() != nullptr;
    }
    for (int attempt = 0; attempt < kMaxFreshDraws && !found && !pool.empty(); ++attempt) {
        for (int& c : colours) c = random.range(1, 5);
        writeBack(colours);
        found = hints() != nullptr;
    }
    if (!found) {
        writeBack(original);
        currentHint.reset();
        // A move the hint cannot show is still a move: play goes on, without a hint.
        if (someExchangeMakesRun()) {
            ENGINE_LOG_INFO("the board has a move the hint cannot show; no shuffle");
            hintlessBoard = boardColours();
            hintShown = false;
            return;
        }
        if (!colourForAMove(pool)) {
            ENGINE_LOG_INFO("no arrangement of the board gives a move; the level ends");
            banner();
            decideFail();
            return;
        }
        // Colours under which some exchange makes a run, off the plain cells.
        hintlessBoard = boardColours();
    } else {
        hintlessBoard.clear();
    }
    banner();

    playGameEffect("sound/shuffle.ogg");
    const engine::Vec2 centre = visibleCentre();
    for (Candy* piece : pool) {
        if (!piece->sprite) continue;
        auto sprite = MySprite::createWithFrameCache(piece->get_NormalCandy_Name());
        if (!sprite) continue;  // keeps the old picture rather than leave a piece without one
        piece->sprite->removeFromParent();
        sprite->initOptions(piece->candyType, piece->row, piece->column);
        piece->sprite = sprite.get();
        gamePlayLayer->addChild(sprite, kZFlyingPiece);
        MySprite* raw = sprite.get();
        const engine::Vec2 home = Utility::get_X_and_Y(piece->row, piece->column);
        sprite->runAction(engine::Sequence::make(
            engine::Spawn::make(engine::MoveTo::create(0.5f, centre), engine::RotateBy::create(0.5f, 720),
                                engine::ScaleTo::create(0.5f, 1.5f)),
            engine::Spawn::make(engine::DelayTime::create(0.5f), engine::RotateBy::create(0.5f, 720)),
            engine::Spawn::make(engine::MoveTo::create(0.5f, home), engine::RotateBy::create(0.5f, 720),
                                engine::ScaleTo::create(0.5f, 1.0f)),
            engine::CallFunc::create([raw] {
                raw->setLocalZOrder(kZPieces);
                hintCheck = true;
            })));
    }
}
