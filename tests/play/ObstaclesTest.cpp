// The cell hit and its obstacles: ice blocks, chains, overlays, floor layers, stones,
// collect markers, and items collected in the bottom row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "board/Utility.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"

namespace {

using boardtest::at;
using playtest::stepSeconds;

// Boards are drawn as text with the top row first, so the last string is row 0. The order matters:
// draw the pieces, set tiles or stones, call ice() or stone() to turn those numbers into pictures,
// and then hit cells.
class ObstaclesTest : public playtest::EffectsFixture {
protected:
    static int tileAt(int row, int column) { return GameScene::tileAtColumn(row, column); }
    static engine::Sprite* iceAt(int row, int column) {
        return GameScene::tile_Array[static_cast<size_t>(row * 8 + column)]->iceSprite;
    }
    static int stoneAt(int row, int column) {
        return GameScene::stones[static_cast<size_t>(row * 8 + column)];
    }
    void hit(int row, int column) { scene_->checkRemovingCandy(at(row, column)); }
};

// A hit is used up by an overlay if there is one, and the piece stays. Floor layers do not shield:
// the piece goes and the floor loses one layer with it.
TEST_F(ObstaclesTest, HitBreaksOneObstacleLayerOrRemovesThePiece) {
    struct Case {
        char tile;
        int tileAfter;
        bool pieceStays;
        const char* sound;    // last effect asked for, "" none
        const char* picture;  // obstacle picture afterwards, "" none
        int target;           // kind reported besides the colour, 0 none
    };
    // Overlays are negative types that climb towards 1: 'i' is -1 and 'c' is -2, both gone after
    // one hit, while 'x' goes from -3 to -2 and 'y' from -4 to -3. Floors are positive and count
    // down, so '3' becomes 2 and '2' becomes 1, the plain cell. Kind 16 is reported when the last
    // floor layer goes, kind 15 when 'i' breaks.
    const Case cases[] = {
        {'i', 1, true, "sound/icebreak.ogg", "", 15},
        {'c', 1, true, "sound/chainbreak.ogg", "", 0},
        {'x', -2, true, "", "ice-2.png", 0},
        {'y', -3, true, "", "ice-3.png", 0},
        {'3', 2, false, "sound/match3.ogg", "ice_2.png", 0},
        {'2', 1, false, "sound/match3.ogg", "", 16},
        {'1', 1, false, "sound/match3.ogg", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.tile));
        draw({"121"});
        tiles({std::string(".") + c.tile});
        scene_->ice();
        targets({15, 16, 2});
        // Cleared for each case, so that an empty name means this hit played nothing and not that
        // an older sound is still on record.
        engine::Audio::getInstance().resetRecord();
        scene_->score = 0;
        hit(0, 1);
        EXPECT_EQ(tileAt(0, 1), c.tileAfter);
        EXPECT_EQ(at(0, 1)->sprite != nullptr, c.pieceStays);
        EXPECT_EQ(at(0, 1)->candyType, c.pieceStays ? 2 : -1);
        // A single removed piece scores 27; breaking an overlay scores nothing.
        EXPECT_EQ(scene_->score, c.pieceStays ? 0 : 27);
        EXPECT_EQ(engine::Audio::getInstance().lastEffect(), c.sound);
        if (*c.picture) {
            ASSERT_NE(iceAt(0, 1), nullptr);
            EXPECT_EQ(iceAt(0, 1)->getSpriteFrame()->name, c.picture);
        } else {
            EXPECT_EQ(iceAt(0, 1), nullptr);
        }
        EXPECT_EQ(reported(15), c.target == 15 ? 1 : 0);
        EXPECT_EQ(reported(16), c.target == 16 ? 1 : 0);
        EXPECT_EQ(reported(2), c.pieceStays ? 0 : 1);
        EXPECT_EQ(at(0, 0)->candyType, 1) << "neighbours are not hit";
    }
}

TEST_F(ObstaclesTest, StrongerOverlayNeedsAHitPerStep) {
    draw({"3"});
    tiles({"y"});
    scene_->ice();
    // 'y' starts at -4, so three hits bring it to -3, -2 and then 1. The fourth finds a plain
    // cell, leaves it at 1 and removes the piece.
    const int expected[] = {-3, -2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        hit(0, 0);
        EXPECT_EQ(tileAt(0, 0), expected[i]) << "hit " << i + 1;
    }
    EXPECT_EQ(at(0, 0)->candyType, -1) << "the fourth hit removes the piece";
}

TEST_F(ObstaclesTest, FloorWearsDownOnePieceAtATime) {
    draw({"33"});
    tiles({"3"});
    scene_->ice();
    targets({16});
    hit(0, 0);
    EXPECT_EQ(tileAt(0, 0), 2);
    EXPECT_EQ(reported(16), 0);
    // The next piece there (moved in by hand) takes the last layer.
    scene_->moveCandy(at(0, 1), at(0, 0));
    hit(0, 0);
    EXPECT_EQ(tileAt(0, 0), 1);
    EXPECT_EQ(reported(16), 1);
    EXPECT_EQ(iceAt(0, 0), nullptr);
}

TEST_F(ObstaclesTest, IceBreakAnimationRemovesItself) {
    draw({"1"});
    tiles({"i"});
    scene_->ice();
    hit(0, 0);
    // The effect may still show its placeholder picture or already its first frame, so the two
    // counts are added and must come to 1.
    ASSERT_EQ(countFrame(GameScene::gamePlayLayer, "icebreak_1.png") +
                  countFrame(GameScene::gamePlayLayer, "defaultsprite.png"),
              1);
    engine::Node* effect = nullptr;
    // The effect has no name to look for; it is found as the child at z-order 5 that has an action
    // running.
    for (const auto& child : GameScene::gamePlayLayer->getChildren())
        if (child->getLocalZOrder() == 5 && child->getNumberOfRunningActions() > 0) effect = child.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getScale(), 0.8f);
    EXPECT_EQ(effect->getPosition().x, Utility::get_X_and_Y(0, 0).x);
    stepSeconds(engine::AnimationCache::getInstance().getAnimation("icebreak")->getDuration() + 0.05f);
    // The effect may already be destroyed by now, so its address is compared and not followed.
    for (const auto& child : GameScene::gamePlayLayer->getChildren()) EXPECT_NE(child.get(), effect);
}

TEST_F(ObstaclesTest, ObstaclePicturesFollowTheCells) {
    draw({"1111", "1111"});
    tiles({"i3c1", "y2.x"});
    scene_->ice();
    struct Want {
        int row, column;
        const char* frame;
        int z;
    };
    // The number in each name is the tile type: "ice-4.png" stands for -4 and "ice_3.png" for
    // floor 3. Floors lie at z-order 10, below the overlays at 11.
    const Want wants[] = {{1, 0, "ice-1.png", 11}, {1, 1, "ice_3.png", 10}, {1, 2, "ice-2.png", 11},
                          {0, 0, "ice-4.png", 11}, {0, 1, "ice_2.png", 10}, {0, 3, "ice-3.png", 11}};
    for (const auto& w : wants) {
        SCOPED_TRACE(w.frame);
        ASSERT_NE(iceAt(w.row, w.column), nullptr);
        EXPECT_EQ(iceAt(w.row, w.column)->getSpriteFrame()->name, w.frame);
        EXPECT_EQ(iceAt(w.row, w.column)->getLocalZOrder(), w.z);
        EXPECT_EQ(iceAt(w.row, w.column)->getPosition().y, Utility::get_X_and_Y(w.row, w.column).y);
    }
    EXPECT_EQ(iceAt(1, 3), nullptr);
    EXPECT_EQ(iceAt(0, 2), nullptr);
    // Refreshing again changes frames in place instead of stacking pictures.
    engine::Sprite* before = iceAt(0, 0);
    // Index 0 is row 0, column 0, which goes from -4 to -3 as if it had been hit once.
    GameScene::tile_Array[0]->tileType = -3;
    scene_->ice();
    EXPECT_EQ(iceAt(0, 0), before);
    EXPECT_EQ(before->getSpriteFrame()->name, "ice-3.png");
}

TEST_F(ObstaclesTest, StoneWearsDownByHitsOnItAndBesideIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> hits;
        int left;  // hits left on the stone at (1, 1)
    };
    // The stone starts with 2 hits. One on the stone itself leaves 1; two on cells that share an
    // edge with it leave 0; diagonal ones leave 2.
    const Case cases[] = {
        {"hit on the stone", {{1, 1}}, 1},
        {"left and right of it", {{1, 0}, {1, 2}}, 0},
        {"above and below", {{2, 1}, {0, 1}}, 0},
        {"diagonal does nothing", {{0, 0}, {2, 2}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw({"111", "1S1", "111"});
        stones({"", ".2", ""});
        scene_->stone();
        targets({14});
        for (auto [r, k] : c.hits) hit(r, k);
        EXPECT_EQ(stoneAt(1, 1), c.left);
        // The report comes with the last hit, not with each hit the stone takes.
        EXPECT_EQ(reported(14), c.left == 0 ? 1 : 0);
        if (c.left > 0) {
            // A candyType of -2 marks a slot held by a stone, -1 an empty slot.
            EXPECT_EQ(at(1, 1)->candyType, -2);
            EXPECT_EQ(frameOf(at(1, 1)->sprite), "stone_" + std::to_string(c.left) + ".png");
        } else {
            EXPECT_EQ(at(1, 1)->candyType, -1) << "the broken stone's slot waits for the refill";
            EXPECT_EQ(at(1, 1)->sprite, nullptr);
        }
    }
}

// The piece under the ice stays, yet the neighbours take damage just as if it had been removed.
TEST_F(ObstaclesTest, IceBreakBesideAStoneDamagesItToo) {
    draw({"1S"});
    tiles({"i"});
    stones({".1"});
    scene_->stone();
    hit(0, 0);
    EXPECT_EQ(tileAt(0, 0), 1);
    EXPECT_EQ(stoneAt(0, 1), 0);
    EXPECT_EQ(at(0, 1)->candyType, -1);
}

TEST_F(ObstaclesTest, NeighbourDamageStaysOnTheBoard) {
    // (3, 7)'s right neighbour would be slot 32, which is (4, 0); (0, 0)'s lower one slot -8.
    draw({"S.......", ".......1", "", "", "1......."});
    // Sets the count directly for the stone drawn in the top text line, which is row 4. With 1 hit
    // left, a single stray hit would bring it to 0.
    GameScene::stones[4 * 8 + 0] = 1;
    scene_->stone();
    hit(3, 7);
    hit(0, 0);
    scene_->ice_remove(-1, 0);
    // Column 8 of row 0 would fall on slot 8, which is (1, 0), so columns need a range check of
    // their own; testing the slot number is not enough.
    scene_->ice_remove(0, 8);
    EXPECT_EQ(stoneAt(4, 0), 1);
}

TEST_F(ObstaclesTest, HitOnACellWithoutASpriteDoesNothing) {
    // '_' leaves the cell without a piece, beside a stone that one hit would break.
    draw({"_S"});
    stones({".1"});
    scene_->stone();
    hit(0, 0);
    scene_->checkRemovingCandy(nullptr);
    EXPECT_EQ(stoneAt(0, 1), 1) << "no neighbour damage either";
}

// One pass over the stones table splits it up: a hit count turns its cell into a stone, even where
// a piece was drawn, while 'C' hangs a marker on the piece and sets the table entry back to 0.
TEST_F(ObstaclesTest, StonePassMakesStonesAndCollectMarkers) {
    draw({"12_", "345"});
    stones({"C.C", "3C."});
    scene_->stone();
    // A stone with 3 hits left.
    EXPECT_EQ(at(0, 0)->candyType, -2);
    EXPECT_EQ(frameOf(at(0, 0)->sprite), "stone_3.png");
    EXPECT_EQ(stoneAt(0, 0), 3);
    // Markers ride on their pieces.
    for (auto [r, k] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const Candy* p = at(r, k);
        ASSERT_NE(p->collectSprite, nullptr);
        EXPECT_EQ(p->collectSprite->getParent(), p->sprite);
        EXPECT_EQ(p->collectSprite->getSpriteFrame()->name, "collect.png");
        EXPECT_FLOAT_EQ(p->collectSprite->getScale(), 0.8f);
        // The marker is a child of the piece, so its place is counted from the piece's own corner:
        // the middle, moved 5 units to the right.
        const engine::Size size = p->sprite->getContentSize();
        EXPECT_EQ(p->collectSprite->getPosition().x, size.width * 0.5f + 5);
        EXPECT_EQ(p->collectSprite->getPosition().y, size.height * 0.5f);
        EXPECT_EQ(stoneAt(r, k), 0);
        EXPECT_NE(p->candyType, -2);
    }
    // A marker on a cell without a piece is dropped, not turned into a 30-hit stone.
    EXPECT_EQ(stoneAt(1, 2), 0);
    EXPECT_EQ(at(1, 2)->candyType, -1);
    EXPECT_EQ(at(1, 2)->collectSprite, nullptr);
}

TEST_F(ObstaclesTest, ItemsInTheBottomRowAreCollected) {
    draw({"II", "1II2"});
    // Changes two of the drawn items, which start as kind 6, so that each row holds two different
    // kinds and the reports can be told apart.
    at(1, 1)->candyType = 7;
    at(0, 2)->candyType = 8;
    targets({6, 7, 8});
    scene_->specialcollect();
    // Just the items of row 0 leave, of kinds 6 and 8. Those in row 1 stay, so kind 7 is not
    // reported at all.
    EXPECT_EQ(board(2), (std::vector<std::string>{"IJ......", "1__2...."}));
    EXPECT_EQ(at(0, 1)->candyType, -1);
    EXPECT_EQ(at(0, 1)->sprite, nullptr);
    EXPECT_EQ(at(0, 1)->specialType, 0);
    EXPECT_EQ(at(0, 2)->candyType, -1);
    EXPECT_EQ(at(1, 0)->candyType, 6) << "items above the bottom row wait";
    EXPECT_EQ(at(0, 0)->candyType, 1);
    EXPECT_EQ(reported(6), 1);
    EXPECT_EQ(reported(8), 1);
    EXPECT_EQ(reported(7), 0);
    EXPECT_FALSE(Utility::fill_Matrix);
    // Looks at the refill flag on both sides of the 1 s delay: still off at 0.95 s, on at 1.05 s.
    stepSeconds(0.95f);
    EXPECT_FALSE(Utility::fill_Matrix);
    stepSeconds(0.1f);
    EXPECT_TRUE(Utility::fill_Matrix) << "the refill comes 1 s later";
}

// Row 0 is the bottom row, so even there a hit leaves an item alone; taking it is the job of
// specialcollect.
TEST_F(ObstaclesTest, ItemsAreNotRemovedByHits) {
    draw({"I"});
    hit(0, 0);
    EXPECT_EQ(at(0, 0)->candyType, 6);
    EXPECT_NE(at(0, 0)->sprite, nullptr);
    EXPECT_EQ(scene_->score, 0);
}

}  // namespace
