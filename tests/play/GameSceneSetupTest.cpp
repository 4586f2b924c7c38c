// Level set-up (cell pictures, the board border) and the settle loop's rules.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/BakedAssets.h"
#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Sprite.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using boardtest::at;

// Two groups of tests share these helpers. The set-up tests call createBackGroundTile on a drawn
// board and read the border back from the overlay's children; the loop tests call settleTick by
// hand or schedule it, then look at the found runs and the idle counter.
class GameSceneSetupTest : public playtest::SceneFixture {
protected:
    // The newest overlay: the play layer's child at the overlay's z-order.
    static engine::Node* overlay() {
        // The loop has no early exit, so the last match wins and an overlay from an earlier call
        // is passed over. The result is null when none has been made.
        engine::Node* found = nullptr;
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            if (child->getLocalZOrder() == 100 && !dynamic_cast<engine::Sprite*>(child.get()))
                found = child.get();
        return found;
    }
    // Border frames of the newest overlay, by lattice corner (j, k).
    std::map<std::pair<int, int>, std::string> borderFrames() {
        engine::Node* clip = overlay();
        std::map<std::pair<int, int>, std::string> out;
        if (!clip) return out;
        for (const auto& child : clip->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // Searching at position 0 only makes this a prefix test. It leaves out the background
            // picture and keeps frames such as tile_3.png.
            if (!sprite || !sprite->getSpriteFrame() || sprite->getSpriteFrame()->name.rfind("tile_", 0) != 0)
                continue;
            // Eight cells have nine corner lines each way. Corner (j, k) lies 27 left of and below
            // the centre of cell (j, k), so index 8 is the far edge. A border picture that matches
            // no corner is dropped from the map.
            for (int j = 0; j <= 8; ++j)
                for (int k = 0; k <= 8; ++k)
                    if (sprite->getPosition() == Utility::get_X_and_Y(j, k) - engine::Vec2(27, 27))
                        out[{j, k}] = sprite->getSpriteFrame()->name;
        }
        return out;
    }

    static std::vector<std::string> fullBoard() {
        std::vector<std::string> rows;
        // Neighbouring letters differ both across and down, so the board holds no run.
        for (int r = 0; r < 8; ++r) rows.push_back(r % 2 ? "12121212" : "34343434");
        return rows;
    }
};

TEST_F(GameSceneSetupTest, FullBoardGetsItsEdgesAndCorners) {
    draw(fullBoard());
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    const auto frames = borderFrames();
    // There are 9 x 9 = 81 corners. The 49 inner ones touch four cells and get no picture, which
    // leaves 32: four board corners and seven along each side.
    EXPECT_EQ(frames.size(), 32u);
    // The expected numbers add up the cells around a corner: 1 for up-left, 2 up-right, 4
    // down-left, 8 down-right. The bottom edge has cells only above it, 1 + 2 = 3, and the left
    // edge only to its right, 2 + 8 = 10.
    std::map<std::pair<int, int>, std::string> expected = {
        {{0, 0}, "tile_2.png"}, {{0, 8}, "tile_1.png"}, {{8, 0}, "tile_8.png"}, {{8, 8}, "tile_4.png"}};
    for (int i = 1; i <= 7; ++i) {
        expected[{0, i}] = "tile_3.png";
        expected[{8, i}] = "tile_12.png";
        expected[{i, 0}] = "tile_10.png";
        expected[{i, 8}] = "tile_5.png";
    }
    EXPECT_EQ(frames, expected);
}

TEST_F(GameSceneSetupTest, HoleGetsInnerCorners) {
    auto rows = fullBoard();
    rows[7 - 3][4] = '.';  // cell (3, 4)
    draw(rows);
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    const auto frames = borderFrames();
    // A hole inside the board adds its four corners to the 32. Each of them misses one cell of the
    // full sum 15: at (3, 4) the hole is up-right, so 15 - 2 = 13.
    EXPECT_EQ(frames.size(), 36u);
    EXPECT_EQ(frames.at({3, 4}), "tile_13.png");
    EXPECT_EQ(frames.at({3, 5}), "tile_14.png");
    EXPECT_EQ(frames.at({4, 4}), "tile_7.png");
    EXPECT_EQ(frames.at({4, 5}), "tile_11.png");
}

// The overlay shows everything but the cells: its pictures are cut around the cell squares
// (nothing of them drawn over a cell, nothing else left out), with no stencil pass.
TEST_F(GameSceneSetupTest, OverlayIsCutAroundTheCellsAndCoversTheRest) {
    auto rows = fullBoard();
    rows[7 - 3][4] = '.';
    // A second hole in the board's corner tests the outer edge along with the inner hole; 64 cells
    // less two give the 62 below.
    rows[7 - 0][0] = '.';
    draw(rows);
    testsupport::useBakedAssetRoot();  // for the background picture
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    engine::Node* clip = overlay();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ClippingNode*>(clip), nullptr);
    std::vector<engine::Rect> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (GameScene::tileAtColumn(r, c) != 0) {
                const engine::Vec2 centre = Utility::get_X_and_Y(r, c);
                // A cell square is 55 wide, hence 27.5 on each side of its centre, so neighbouring
                // squares touch but do not overlap.
                cells.emplace_back(centre.x - 27.5f, centre.y - 27.5f, 55, 55);
            }
    ASSERT_EQ(cells.size(), 62u);
    // Squares that merely touch give a width or height of zero and count as no overlap.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
        const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
        return w > 0 && h > 0 ? double(w) * h : 0.0;
    };
    int pictures = 0;
    for (const auto& child : clip->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        ASSERT_NE(sprite, nullptr);
        ++pictures;
        // The visible parts are in the sprite's own coordinates and the cells in the layer's, so
        // every rectangle goes through this transform before the two are compared.
        const engine::AffineTransform toLayer = sprite->getNodeToParentTransform();
        const engine::Size size = sprite->getContentSize();
        const engine::Vec2 lo = toLayer.apply(engine::Vec2(0, 0)),
                           hi = toLayer.apply(engine::Vec2(size.width, size.height));
        const engine::Rect whole(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        double shown = 0, hidden = 0;
        for (const engine::Rect& part : sprite->getVisibleParts()) {
            const engine::Vec2 a = toLayer.apply(part.origin);
            const engine::Vec2 b = toLayer.apply(engine::Vec2(part.maxX(), part.maxY()));
            const engine::Rect r(a.x, a.y, b.x - a.x, b.y - a.y);
            shown += double(r.size.width) * r.size.height;
            for (const engine::Rect& cell : cells) EXPECT_NEAR(overlap(r, cell), 0.0, 0.01);
        }
        // Since the cells do not overlap each other, the area hidden by them can be summed. Shown
        // plus hidden must equal the whole picture: less means a gap, more means a part drawn
        // twice.
        for (const engine::Rect& cell : cells) hidden += overlap(whole, cell);
        const double area = double(whole.size.width) * whole.size.height;
        EXPECT_NEAR(shown + hidden, area, area * 1e-5) << sprite->getSpriteFrame()->name;
        EXPECT_GT(shown, 0.0);
    }
    // Counting the children directly also catches border pictures that borderFrames would lose,
    // such as two on one corner or one off the lattice.
    EXPECT_EQ(pictures, 1 + static_cast<int>(borderFrames().size()));  // the picture and the borders
}

TEST_F(GameSceneSetupTest, CellPicturesAlternate) {
    draw({"12", "21"});
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    // Entries 0 and 9 are (0, 0) and (1, 1) and share a picture, while entry 1 is (0, 1) and gets
    // the other, as on a chessboard. Entry 2 lies outside the drawn board and gets none.
    EXPECT_EQ(GameScene::tile_Array[0]->tileSprite->getSpriteFrame()->name, "tile.png");
    EXPECT_EQ(GameScene::tile_Array[1]->tileSprite->getSpriteFrame()->name, "tile2.png");
    EXPECT_EQ(GameScene::tile_Array[9]->tileSprite->getSpriteFrame()->name, "tile.png");
    EXPECT_EQ(GameScene::tile_Array[2]->tileSprite, nullptr);
}

// The top row holds a run from the start, so whether it is found shows whether the tick got past
// its check for movement.
TEST_F(GameSceneSetupTest, MovingPieceKeepsTheLoopWaitingButAFlyingIconDoesNot) {
    draw({"111", "234"});
    MySprite* moving = at(0, 0)->sprite;
    moving->runAction(engine::MoveBy::create(0.5f, engine::Vec2(0, 0)));
    GameScene::hintcounter = 0;
    scene_->settleTick();
    EXPECT_TRUE(scene_->boardBusy);
    EXPECT_EQ(GameScene::hintcounter, 0);
    // While a piece moves, the tick must leave the run alone and not count as idle time.
    EXPECT_TRUE(Utility::all_CandyMatches.empty());

    moving->stopAllActions();
    auto flight = engine::MoveBy::create(0.5f, engine::Vec2(0, 0));
    // The same action with tag 2000 is not taken for board movement: this tick finds the run and
    // raises the counter.
    flight->setTag(2000);
    moving->runAction(flight);
    scene_->settleTick();
    EXPECT_FALSE(scene_->boardBusy);
    EXPECT_EQ(GameScene::hintcounter, 1);
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
}

TEST_F(GameSceneSetupTest, LoopResumesOnTheFirstTickAfterTheLastMovement) {
    draw({"111", "234"});
    GameScene::gamePlayLayer->schedule([this](float) { scene_->settleTick(); }, 0.02f,
                                       engine::Node::kRepeatForever, 0.02f, "detectmatchschedular");
    // The move lasts 0.2 s, or 12 frames. At 11 frames the run must still be untouched, at 14 it
    // must be found, which leaves no room for a further wait after the landing.
    at(1, 0)->sprite->runAction(engine::MoveBy::create(0.2f, engine::Vec2(0, 0)));
    playtest::stepFrames(11);
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_EQ(at(1, 1)->candyType, 1);
    playtest::stepFrames(3);
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
}

TEST_F(GameSceneSetupTest, EveryFortyIdleTicksTheLevelEndCheckRuns) {
    draw({"12", "21"});
    GameScene::hintcounter = 0;
    scene_->levelRunning = true;
    // The board has no run and nothing moves, so each tick is idle and adds one. The fortieth
    // brings the counter back to 0.
    for (int i = 0; i < 39; ++i) scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 39);
    scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 0);

    // With the level over the count goes on until a touch resets it.
    scene_->levelRunning = false;
    for (int i = 0; i < 41; ++i) scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 41);
}

TEST_F(GameSceneSetupTest, TeardownStopsTheLoopAndDropsTheSelection) {
    draw({"12"});
    // The scene's teardown sets the static pointer to null, so the layer is remembered here to ask
    // it about its schedule afterwards.
    engine::Layer* play = GameScene::gamePlayLayer;
    play->schedule([](float) {}, 0.02f, "detectmatchschedular");
    select(0, 0);
    scene_.reset();
    EXPECT_FALSE(play->isScheduled("detectmatchschedular"));
    EXPECT_EQ(GameScene::gamePlayLayer, nullptr);
    // The selection points at the row kept by a sprite, so it must not outlive the board.
    EXPECT_EQ(GameScene::touchedRow, nullptr);
}

}  // namespace
