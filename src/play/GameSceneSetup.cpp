// Level set-up and the settle loop: layers, pieces, cell pictures and the overlay that
// hides the spawn rows, the board border, the tutorial of the first levels, the score bar,
// and the 0.02 s tick that turns a changed board into removals and refills.
#include <algorithm>
#include <cmath>
#include <memory>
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
#include "platform/engine/Log.h"
#include "platform/engine/ProgressBar.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/HintCandy.h"
#include "play/MechanicCard.h"
#include "play/MySprite.h"
#include "play/PlayFeel.h"

namespace {

constexpr float kSettleInterval = 0.02f;
constexpr int kIdleTicksPerCheck = 40;

constexpr int kZCells = 0;
constexpr int kZPieces = 11;
constexpr int kZTutorialShade = 99;
constexpr int kZOverlay = 100;
constexpr int kZRaisedPiece = 100;
constexpr int kZTutorialArrow = 102;
constexpr int kZScoreBar = 103;

engine::Size visibleSize() { return engine::Director::getInstance().getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance().getVisibleOrigin(); }
engine::Vec2 visibleCentre() {
    const engine::Size s = visibleSize();
    return visibleOrigin() + engine::Vec2(s.width / 2, s.height / 2);
}

// A cell of the visible board (rows and columns 0..7) that exists.
bool boardCellAt(int row, int column) {
    return row >= 0 && row < 8 && column >= 0 && column < 8 &&
           GameScene::tileAtColumn(row, column) != tile::kNoCell;
}

// Half the side of the square a cell's mask frame covers: its alpha passes the overlay's
// threshold everywhere, so the overlay's hole over a cell is exactly this square.
constexpr float kCellHalf = 27.5f;

// The cell squares of the visible board, in the play layer's coordinates.
std::vector<engine::Rect> cellSquares() {
    std::vector<engine::Rect> out;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (boardCellAt(row, column)) {
                const engine::Vec2 c = Utility::get_X_and_Y(row, column);
                out.emplace_back(c.x - kCellHalf, c.y - kCellHalf, 2 * kCellHalf, 2 * kCellHalf);
            }
    return out;
}

// `whole` less the holes, as rectangles: a grid on the holes' edges, its free cells joined
// along each band.
std::vector<engine::Rect> subtractRects(const engine::Rect& whole, const std::vector<engine::Rect>& holes) {
    std::vector<float> xs{whole.minX(), whole.maxX()}, ys{whole.minY(), whole.maxY()};
    for (const engine::Rect& h : holes) {
        for (float x : {h.minX(), h.maxX()})
            if (x > whole.minX() && x < whole.maxX()) xs.push_back(x);
        for (float y : {h.minY(), h.maxY()})
            if (y > whole.minY() && y < whole.maxY()) ys.push_back(y);
    }
    for (auto* edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    auto covered = [&](float x, float y) {
        return std::any_of(holes.begin(), holes.end(), [&](const engine::Rect& h) {
            return x > h.minX() && x < h.maxX() && y > h.minY() && y < h.maxY();
        });
    };
    std::vector<engine::Rect> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float y0 = ys[j], y1 = ys[j + 1], cy = (y0 + y1) / 2;
        for (size_t i = 0; i + 1 < xs.size();) {
            if (covered((xs[i] + xs[i + 1]) / 2, cy)) {
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end + 1 < xs.size() && !covered((xs[end] + xs[end + 1]) / 2, cy)) ++end;
            out.emplace_back(xs[i], y0, xs[end] - xs[i], y1 - y0);
            i = end;
        }
    }
    return out;
}

// The parts of `sprite` inside `windows` (play-layer coordinates), in its own coordinates.
void showOnlyInside(engine::Sprite& sprite, const std::vector<engine::Rect>& windows) {
    const engine::AffineTransform toLocal = sprite.getNodeToParentTransform().inverse();
    const engine::Size size = sprite.getContentSize();
    std::vector<engine::Rect> parts;
    for (const engine::Rect& w : windows) {
        const engine::Vec2 a = toLocal.apply(engine::Vec2(w.minX(), w.minY()));
        const engine::Vec2 b = toLocal.apply(engine::Vec2(w.maxX(), w.maxY()));
        const float x0 = std::max(std::min(a.x, b.x), 0.0f), x1 = std::min(std::max(a.x, b.x), size.width);
        const float y0 = std::max(std::min(a.y, b.y), 0.0f), y1 = std::min(std::max(a.y, b.y), size.height);
        if (x1 > x0 && y1 > y0) parts.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    // Nothing of it would show: one empty part, since no parts at all means the whole picture.
    if (parts.empty()) parts.emplace_back(0, 0, 0, 0);
    sprite.setVisibleParts(std::move(parts));
}

// The parts of `sprite` outside `holes` (play-layer coordinates), in its own coordinates.
void showOnlyOutside(engine::Sprite& sprite, const std::vector<engine::Rect>& holes) {
    const engine::AffineTransform toLocal = sprite.getNodeToParentTransform().inverse();
    std::vector<engine::Rect> local;
    for (const engine::Rect& h : holes) {
        const engine::Vec2 a = toLocal.apply(engine::Vec2(h.minX(), h.minY()));
        const engine::Vec2 b = toLocal.apply(engine::Vec2(h.maxX(), h.maxY()));
        local.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    const engine::Size size = sprite.getContentSize();
    sprite.setVisibleParts(subtractRects(engine::Rect(0, 0, size.width, size.height), local));
}

struct TutorialStep {
    int rowA, columnA;
    float rotationA, firstMoveA;
    int rowB, columnB;
    float rotationB, firstMoveB;
    const char* picture;
    float raise;
};

// Levels 1 to 4: the first move, shown by two arrows over the pair to swap.
constexpr TutorialStep kTutorial[4] = {
    {2, 1, -90, 40, 3, 1, 90, -40, "hint_3.png", 110},
    {2, 1, -90, 40, 3, 1, 90, -40, "hint_4.png", 110},
    {2, 2, -90, 40, 3, 2, 90, -40, "hint_5.png", 110},
    {5, 2, 90, -40, 4, 2, -90, 40, "hint_tl.png", 160},
};

std::shared_ptr<engine::Sprite> tutorialArrow(int row, int column, float shiftX, float rotation,
                                              float firstMove) {
    auto arrow = engine::Sprite::create("arrw.png");
    if (!arrow) return nullptr;
    arrow->setPosition(Utility::get_X_and_Y(row, column) + engine::Vec2(shiftX, 0));
    arrow->setRotation(rotation);
    auto there = engine::MoveBy::create(1.0f, engine::Vec2(0, firstMove));
    auto back = engine::MoveBy::create(1.0f, engine::Vec2(0, -firstMove));
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::make(there, back)));
    return arrow;
}

}  // namespace

GameScene::GameScene(engine::Node* hostNode) : host(hostNode) {
    _isVideoIsWatched_inthatLevel = false;

    auto play = engine::Layer::create();
    auto effects = engine::Layer::create();
    auto targets = engine::Layer::create();
    gamePlayLayer = play.get();
    playLayer = play.get();
    effectsLayer = effects.get();
    targetLayer = targets.get();
    host->addChild(play, 1);
    host->addChild(effects, 2);
    host->addChild(targets, 4);
    // Above the effects (same z, added later), below the HUD.
    feel = std::make_unique<PlayFeel>(host, 2);
    feel->layer()->schedule([this](float) { feel->followHeldPiece(); }, 0, engine::Node::kRepeatForever, 0,
                            "followheldpiece");

    panels = std::make_unique<GamePlayPanels>();
    if (panels->hudLayer) host->addChild(panels->hudLayer, 3);

    levelRunning = true;
    score = 0;
    hintcounter = 0;
    hintCheck = false;
    // Set by an earlier level's sweep, it would switch input on during this one's.
    my_Touch = false;

    targetPanelLayer(targetLayer);

    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int slot = row * 8 + column;
            candy_List[slot] = std::make_unique<Candy>(LevelReadFromJson::level_Array[slot], row, column);
        }
    }

    // The HUD's target slots of the new panels start empty.
    scorePercent = 0;

    createBackGroundTile(gamePlayLayer);

    gamePlayLayer->schedule([this](float) { settleTick(); }, kSettleInterval, engine::Node::kRepeatForever,
                            kSettleInterval, "detectmatchschedular");

    // Score bar with its three star marks at 50, 75 and 95 %, as far under the visible top
    // (where the HUD stands) as on the design area, also on windows taller than 3:5.
    const engine::Size size = visibleSize();
    const float barY = visibleOrigin().y + size.height - designSize.height * 0.11f;
    if (auto base = engine::Sprite::create("res/bar_base.png")) {
        base->setPosition(240, barY);
        gamePlayLayer->addChild(base, kZScoreBar);
    }
    if (auto bar = engine::ProgressBar::create("res/bar.png")) {
        bar->setAnchorPoint(engine::Vec2(0, 0.5f));
        bar->setPosition(110, barY);
        bar->setPercentage(0);
        scoreBar = bar.get();
        const engine::Size barSize = bar->getContentSize();
        const float marks[3] = {0.5f, 0.75f, 0.95f};
        for (int i = 0; i < 3; ++i) {
            auto star = engine::Sprite::createWithSpriteFrameName("star.png");
            if (!star) continue;
            star->setPosition(barSize.width * marks[i], barSize.height * 0.2f);
            starMarks[i] = star.get();
            bar->addChild(star, 20, i);
        }
        gamePlayLayer->addChild(bar, kZScoreBar);
    }
    starReached = {false, false, false};
}

GameScene::~GameScene() {
    if (gamePlayLayer && gamePlayLayer == playLayer) {
        gamePlayLayer->unscheduleAllCallbacks();
        if (feel && feel->layer()) feel->layer()->unscheduleAllCallbacks();
        gamePlayLayer = nullptr;
        // The records outlive the level; the pictures they point at go with its layers.
        for (auto& piece : candy_List) {
            if (!piece) continue;
            piece->sprite = nullptr;
            piece->bombLabel = nullptr;
            piece->collectSprite = nullptr;
            piece->pendingMoves.clear();
        }
        for (auto& tile : tile_Array) {
            if (!tile) continue;
            tile->tileSprite = nullptr;
            tile->iceSprite = nullptr;
        }
    }
    // The selection points into sprites that go with this level.
    touchedRow = nullptr;
    touchedColumn = nullptr;
    moved = false;
}

void GameScene::createBackGroundTile(engine::Node*) {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();

    // The overlay: a background picture drawn everywhere except over the board's cells; it
    // frames the board and hides everything outside the cells, the spawn rows above all. It
    // is cut around the cell squares rather than masked by them, so nothing under it is drawn
    // twice and no stencil pass draws the cells again.
    const int n = engine::Random::shared().range(1, 10);
    auto picture = engine::Sprite::create(engine::format("%s%d.jpg", backgroundPath, n));
    auto overlay = engine::Node::create();
    const std::vector<engine::Rect> cells = cellSquares();
    if (picture) {
        const engine::Size ps = picture->getContentSize();
        if (ps.width > 0 && ps.height > 0)
            picture->setScale(std::max(size.width / ps.width, size.height / ps.height));
        picture->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        showOnlyOutside(*picture, cells);
        overlay->addChild(picture);
    }

    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (!boardCellAt(row, column)) continue;
            auto cell =
                engine::Sprite::createWithSpriteFrameName((row + column) % 2 ? "tile2.png" : "tile.png");
            if (!cell) continue;
            cell->setPosition(Utility::get_X_and_Y(row, column));
            tile_Array[row * 8 + column]->tileSprite = cell.get();
            gamePlayLayer->addChild(cell, kZCells);
        }
    }

    // Border: one frame per lattice corner, chosen by which of its four cells exist; only its
    // part outside the cells shows.
    for (int j = 0; j <= 8; ++j) {
        for (int k = 0; k <= 8; ++k) {
            const int mask = (boardCellAt(j, k - 1) ? 1 : 0) | (boardCellAt(j, k) ? 2 : 0) |
                             (boardCellAt(j - 1, k - 1) ? 4 : 0) | (boardCellAt(j - 1, k) ? 8 : 0);
            if (mask == 0 || mask == 15) continue;
            auto border = engine::Sprite::createWithSpriteFrameName(engine::format("tile_%d.png", mask));
            if (!border) continue;
            border->setPosition(Utility::get_X_and_Y(j, k) - engine::Vec2(27, 27));
            showOnlyOutside(*border, cells);
            overlay->addChild(border);
        }
    }
    gamePlayLayer->addChild(overlay, kZOverlay);

    // The host's own background now shows only through the cells (the overlay hides the rest
    // of it), so only that much of it is drawn. It shares the play layer's parent and place.
    engine::Node* host = gamePlayLayer->getParent();
    if (picture && host && host->getPosition() == engine::Vec2(0, 0) &&
        gamePlayLayer->getPosition() == engine::Vec2(0, 0))
        for (const auto& child : host->getChildren())
            if (auto* background = dynamic_cast<engine::Sprite*>(child.get());
                background && child->getLocalZOrder() <= gamePlayLayer->getLocalZOrder())
                showOnlyInside(*background, cells);
}

void GameScene::scene_draw() {
    for (auto& piece : candy_List) {
        if (!piece || !piece->sprite) continue;
        if (auto sprite = piece->takeSprite()) gamePlayLayer->addChild(sprite, kZPieces);
        // The first levels' cell values were the opening colours, not obstacles.
        if (currentLevelNumber <= 4) {
            auto& tile = tile_Array[piece->row * 8 + piece->column];
            if (tile) tile->tileType = tile::kPlain;
        }
    }

    panels->setMoveAndScore(score);
    panels->targetdrawongl(LevelReadFromJson::target_Values.data());

    if (currentLevelNumber > 4) {
        stone();
        bombAndSpecial();
        ice();
    }
    MechanicCard::show(currentLevelNumber, effectsLayer);

    if (currentLevelNumber < 1 || currentLevelNumber > 4 ||
        ZirirAziza::no_of_stars[currentLevelNumber - 1] != 0)
        return;
    const TutorialStep& step = kTutorial[currentLevelNumber - 1];
    const engine::Size size = visibleSize();
    if (auto shade = engine::Sprite::create("black.png")) {
        shade->setPosition(size.width / 2, size.height / 2);
        tutorialShade = shade.get();
        gamePlayLayer->addChild(shade, kZTutorialShade);
    }
    if (auto arrow = tutorialArrow(step.rowA, step.columnA, -10, step.rotationA, step.firstMoveA)) {
        tutorialArrows = arrow.get();
        gamePlayLayer->addChild(arrow, kZTutorialArrow);
    }
    if (auto arrow = tutorialArrow(step.rowB, step.columnB, 10, step.rotationB, step.firstMoveB)) {
        tutorialArrowB = arrow.get();
        gamePlayLayer->addChild(arrow, kZTutorialArrow);
    }
    for (const auto& [row, column] :
         {std::pair{step.rowA, step.columnA}, std::pair{step.rowB, step.columnB}}) {
        Candy* piece = candy_List[row * 8 + column].get();
        if (piece && piece->sprite) piece->sprite->setLocalZOrder(kZRaisedPiece);
    }
    if (auto picture = engine::Sprite::createWithSpriteFrameName(step.picture)) {
        picture->setPosition(visibleCentre() + engine::Vec2(0, step.raise));
        tutorialPicture = picture.get();
        effectsLayer->addChild(picture, 100);
    }
}

namespace {

// A child that keeps the board busy: it runs actions other than a flying target icon's or
// a hint's wiggle. A wiggle never holds the board: it is dropped when the board moves.
bool keepsBoardBusy(const engine::Node& child) {
    const auto running = static_cast<int>(child.getNumberOfRunningActions());
    if (running == 0 || child.getNumberOfRunningActionsByTag(GameScene::kFlyingTargetTag) > 0) return false;
    return running > child.getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag) +
                         child.getNumberOfRunningActionsByTag(GameScene::kSecondWiggleTag);
}

}  // namespace

bool GameScene::piecesMoving() const {
    if (!gamePlayLayer) return false;
    for (const auto& child : gamePlayLayer->getChildren())
        if (keepsBoardBusy(*child)) return true;
    return false;
}

bool GameScene::boardSettled() const {
    if (Utility::fill_Matrix || piecesMoving()) return false;
    if (gamePlayLayer && gamePlayLayer->getNumberOfRunningActionsByTag(kRefillReleaseTag) > 0) return false;
    return !Utility::boardHasRun();
}

bool GameScene::boardAtRest() const {
    if (Utility::fill_Matrix || !Utility::all_CandyMatches.empty()) return false;
    if (!gamePlayLayer) return true;
    // Pending refills, closing pauses and holds run on the layer itself.
    if (gamePlayLayer->getNumberOfRunningActions() > 0) return false;
    for (const auto& child : gamePlayLayer->getChildren())
        if (child->getNumberOfRunningActions() > child->getNumberOfRunningActionsByTag(kFlyingTargetTag))
            return false;
    return true;
}

void GameScene::settleTick() {
    // A snapshot: what the tick runs may add or remove children.
    const auto children = gamePlayLayer->getChildren();
    boardBusy =
        std::any_of(children.begin(), children.end(), [](const auto& c) { return keepsBoardBusy(*c); });
    if (boardBusy) {
        // A hint shown now would point at pieces on their way elsewhere.
        cancelHint();
        return;
    }

    Utility::detectHorz_VertMatches();
    if (!Utility::all_CandyMatches.empty() || Utility::fill_Matrix) cancelHint();
    fillTopRow(15);
    removeMatchedCandy();
    ++hintcounter;
    if (hintcounter == kIdleTicksPerCheck && levelRunning) {
        check_level_completed_or_not();
        hintcounter = 0;
    }
}
