// Making specials: from runs, by conversion, and item pieces for the spawn row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Label.h"
#include "platform/engine/ParticleSystem.h"

namespace {

using boardtest::at;
using playtest::stepSeconds;

// Adds a lookup of particle children to the effects fixture. Boards, tiles, targets and the scene
// come from the base, so each test begins by drawing the board it needs.
class SpecialsTest : public playtest::EffectsFixture {
protected:
    // Looks at direct children only and keeps their order, so back() is the particle system that
    // stands last among them. Labels and other children fail the cast and are skipped. The
    // pointers are borrowed: they hold only as long as the sprite keeps those children.
    static std::vector<engine::ParticleSystem*> particlesOf(const MySprite* sprite) {
        std::vector<engine::ParticleSystem*> out;
        for (const auto& child : sprite->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) out.push_back(p);
        return out;
    }
};

// Strings are listed from the top row down, so the last one is row 0: at(0, 0) is the 3 of
// "34512345" and at(2, 0) the 1 of "12345123". No colour stands three in a line, so the board
// holds no run of its own.
const std::vector<std::string> kPlainBoard = {
    "12345123",
    "23451234",
    "34512345",
};

// One special and what it must turn a piece of colour 3 into. The frame is prefix, colour and
// ".png", except for type 4, which takes 12 as its colour whatever the piece had.
struct FromRun {
    const char* prefix;
    int specialType;
    int colour;
    const char* frame;
    int candyType;  // afterwards, also the sprite's tag
    size_t particles;
};

// Each kind is made on a freshly drawn board from the same plain piece. The sprite must be changed
// in place, with its tag following candyType.
TEST_F(SpecialsTest, RunPieceBecomesTheSpecialOfItsKind) {
    const FromRun cases[] = {
        {"row", 1, 3, "row3.png", 3, 1},
        {"column", 2, 3, "column3.png", 3, 1},
        {"tandl_", 3, 3, "tandl_3.png", 3, 2},
        {"", 4, 12, "12.png", 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        draw(kPlainBoard);
        Candy* p = at(0, 0);  // colour 3
        MySprite* sprite = p->sprite;
        scene_->generateSpecialCandy(p, c.prefix, c.specialType, c.colour);
        EXPECT_EQ(p->sprite, sprite) << "a plain piece keeps its sprite";
        EXPECT_EQ(p->specialType, c.specialType);
        EXPECT_EQ(p->candyType, c.candyType);
        EXPECT_EQ(sprite->getTag(), c.candyType);
        EXPECT_EQ(frameOf(sprite), c.frame);
        const auto particles = particlesOf(sprite);
        ASSERT_EQ(particles.size(), c.particles);
        // The sparkle is the last particle child for every kind. Type 3 has a glow in front of it,
        // which is why that case counts two.
        const engine::ParticleSystem* sparkle = particles.back();
        EXPECT_EQ(sparkle->getPosition().x, 36);
        EXPECT_EQ(sparkle->getPosition().y, 36);
        EXPECT_FLOAT_EQ(sparkle->getScale(), 1.2f);
        EXPECT_FLOAT_EQ(sparkle->getLife(), 1.0f);
        // The glow of a T/L special made from a run is Free. The same special made by conversion
        // gets a Relative one, as the bomb candy test checks, so the two paths must not be merged
        // without keeping this difference.
        if (c.specialType == 3) {
            EXPECT_EQ(particles[0]->getPosition().x, 46);
            EXPECT_EQ(particles[0]->getPosition().y, 43);
            EXPECT_FLOAT_EQ(particles[0]->getScale(), 0.5f);
            EXPECT_EQ(particles[0]->getPositionType(), engine::ParticleSystem::PositionType::Free);
        }
        EXPECT_EQ(scene_->score, 0) << "specials from runs give no points";
    }
}

// Removal puts the special of a run at a swapped cell when the run came from the swap,
// else at the run's first piece.
TEST_F(SpecialsTest, RunSpecialStandsAtTheSwappedCellOrTheFirstPiece) {
    // A board that is nothing but one run, the swap state to pretend, and the cell, type and
    // picture of the special expected from it.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool swapMade;
        int swapRow, swapColumn;
        int specialRow, specialColumn, specialType;
        const char* frame;
    };
    // A vertical four makes type 1 (row) and a horizontal four type 2 (column). Rows count from
    // the bottom, so the first piece of the vertical run is row 0. The falling cases still have a
    // swap target inside the run, (2, 0) and (0, 1), yet expect the special at (0, 0): swapMade
    // alone must decide.
    const Case cases[] = {
        {"vertical four by a swap", {"2", "2", "2", "2"}, true, 2, 0, 2, 0, 1, "row2.png"},
        {"vertical four by falling", {"2", "2", "2", "2"}, false, 2, 0, 0, 0, 1, "row2.png"},
        {"horizontal four by a swap", {"4444"}, true, 0, 2, 0, 2, 2, "column4.png"},
        {"five by a swap", {"11111"}, true, 0, 3, 0, 3, 4, "12.png"},
        {"five by falling", {"11111"}, false, 0, 1, 0, 0, 4, "12.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.rows);
        // Detection has to come first, since removal works on the runs it found. The swap fields
        // are set by hand in between, as no real swipe takes place here.
        Utility::detectHorz_VertMatches();
        scene_->swapMade = c.swapMade;
        GameScene::swapToRow = c.swapRow;
        GameScene::swapToCol = c.swapColumn;
        GameScene::swapFromRow = 7;  // off the run
        GameScene::swapFromCol = 7;
        Utility::fill_Matrix = false;
        scene_->removeMatchedCandy();
        const Candy* special = at(c.specialRow, c.specialColumn);
        EXPECT_EQ(special->specialType, c.specialType);
        EXPECT_EQ(frameOf(special->sprite), c.frame);
        int left = 0;
        // The 64 slots are the eight visible rows of eight. The board held only the run, so the
        // single sprite left must be the new special: four of five pieces go in "11111".
        for (int slot = 0; slot < 64; ++slot)
            if (GameScene::candy_List[static_cast<size_t>(slot)]->sprite) ++left;
        EXPECT_EQ(left, 1) << "the rest of the run is removed";
        // The match lists are not part of the drawn board, so they are emptied by hand before the
        // next case.
        boardtest::clearMatchLists();
    }
}

// When the chosen piece is already a special, its own effect runs first and takes its sprite
// along. The new special therefore gets a new sprite, which must be set up in full: parent,
// z-order, tag, grid cell and position.
TEST_F(SpecialsTest, SpecialChosenForARunGoesOffAndIsReplaced) {
    draw(kPlainBoard);
    makeSpecial(1, 2, 1);  // a row eliminator of colour 4 in row 1
    Candy* p = at(1, 2);
    MySprite* old = p->sprite;
    scene_->generateSpecialCandy(p, "column", 2, 5);
    // Row 1 was "23451234". The old row eliminator at column 2 clears all eight cells, and then
    // the new piece of colour 5 is put back at column 2.
    EXPECT_EQ(board(3)[1], "__5_____") << "row 1 was swept before the new special came";
    ASSERT_NE(p->sprite, nullptr);
    EXPECT_NE(p->sprite, old);
    EXPECT_EQ(p->sprite->getLocalZOrder(), 5);
    EXPECT_EQ(p->sprite->getParent(), GameScene::gamePlayLayer);
    EXPECT_EQ(p->candyType, 5);
    EXPECT_EQ(p->specialType, 2);
    EXPECT_EQ(p->sprite->getTag(), 5);
    EXPECT_EQ(frameOf(p->sprite), "column5.png");
    EXPECT_EQ(p->sprite->gridRow, 1);
    EXPECT_EQ(p->sprite->getPosition().x, Utility::get_X_and_Y(1, 2).x);
}

// Neither a covered cell nor an empty one may receive a special, and the call must leave the
// piece's type and picture as they were.
TEST_F(SpecialsTest, RunPieceUnderAnOverlayOrWithoutSpriteStaysPlain) {
    for (char overlay : {'i', 'c', 'y'}) {
        SCOPED_TRACE(overlay);
        draw(kPlainBoard);
        // Tile rows are listed from the top like the board, so the third string is row 0 and its
        // one letter covers column 0, the cell converted below.
        tiles({"", "", std::string(1, overlay)});
        scene_->generateSpecialCandy(at(0, 0), "row", 1, 3);
        EXPECT_EQ(at(0, 0)->specialType, 0);
        EXPECT_EQ(frameOf(at(0, 0)->sprite), "simple3.png");
    }
    // Here the letter is given to draw() and not to tiles(), which yields a cell without a sprite;
    // the call has to cope with the null.
    draw({"c"});
    scene_->generateSpecialCandy(at(0, 0), "row", 1, 3);
    EXPECT_EQ(at(0, 0)->specialType, 0);
    EXPECT_EQ(at(0, 0)->sprite, nullptr);
}

// Every conversion of a plain piece is worth 150 points (100 becomes 250). Only the move bonus
// pays for it with a move and plays the sound.
TEST_F(SpecialsTest, ConversionScoresAndSpendsBonusMoves) {
    struct Case {
        const char* name;
        bool bonus;
        int moves;
        int movesAfter;
        bool sound;
    };
    // With no move left the bonus still converts and scores, but the counter stays at 0 instead of
    // going negative, and there is no sound.
    const Case cases[] = {
        {"move bonus, 3 left", true, 3, 2, true},
        {"move bonus, none left", true, 0, 0, false},
        {"colour-bomb combination", false, 3, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(kPlainBoard);
        scene_->score = 100;
        scene_->moveBonusRunning = c.bonus;
        LevelReadFromJson::moves = c.moves;
        // Clears the sounds of the case before, so the count below belongs to this conversion
        // alone.
        engine::Audio::getInstance().resetRecord();
        Candy* p = at(2, 0);  // colour 1
        scene_->generateSpecial(p, "column", 2, 1);
        EXPECT_EQ(scene_->score, 250);
        EXPECT_EQ(LevelReadFromJson::moves, c.movesAfter);
        EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/specialgenrate.ogg");
        }
        EXPECT_EQ(p->specialType, 2);
        EXPECT_EQ(p->candyType, 1);
        EXPECT_EQ(frameOf(p->sprite), "column1.png");
    }
}

// The bonus move is charged even when the piece cannot be converted, as long as there is a piece:
// moves go 3, 2, 1 over the first two calls and stay at 1 for the empty slot.
TEST_F(SpecialsTest, ConversionOfASpecialOnlySpendsTheBonusMove) {
    draw(kPlainBoard);
    makeSpecial(0, 0, 3);
    scene_->moveBonusRunning = true;
    LevelReadFromJson::moves = 3;
    scene_->generateSpecial(at(0, 0), "row", 1, 1);
    EXPECT_EQ(at(0, 0)->specialType, 3);
    EXPECT_EQ(frameOf(at(0, 0)->sprite), "tandl_3.png");
    EXPECT_EQ(scene_->score, 0);
    EXPECT_EQ(LevelReadFromJson::moves, 2);

    // Stones and items have no special pictures: they stay, and the move is still used.
    draw({"1S"});
    // Drawing a new board leaves the moves and the bonus flag alone, so this call goes on from 2
    // moves.
    scene_->generateSpecial(at(0, 1), "row", 1, -2);
    EXPECT_EQ(at(0, 1)->specialType, 0);
    EXPECT_EQ(scene_->score, 0);
    EXPECT_EQ(LevelReadFromJson::moves, 1);

    // An emptied slot is left alone entirely.
    draw({"_"});
    scene_->generateSpecial(at(0, 0), "row", 1, -1);
    EXPECT_EQ(at(0, 0)->specialType, 0);
    EXPECT_EQ(LevelReadFromJson::moves, 1);
}

// The label hangs on the sprite as a child and is also known to the piece by a raw pointer.
// Conversion must drop both, or the pointer would outlive the label.
TEST_F(SpecialsTest, ConvertedBombCandyLosesItsCountdown) {
    draw(kPlainBoard);
    Candy* p = at(1, 1);
    // This variable keeps its own hold on the label, so its parent can still be asked for after
    // the piece has let go of it.
    auto label = engine::Label::createWithBMFont("res/fonts-export.fnt", "12");
    ASSERT_NE(label, nullptr);
    p->bombLabel = label.get();
    p->sprite->addChild(label, 20);
    scene_->generateSpecial(p, "tandl_", 3, p->candyType);
    EXPECT_EQ(p->bombLabel, nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    const auto particles = particlesOf(p->sprite);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0]->getPositionType(), engine::ParticleSystem::PositionType::Relative)
        << "the T/L glow of a conversion follows the piece";
}

// Item pieces enter through row 8, just above the visible board, so these tests look at that row
// only.
class ItemSpawnTest : public SpecialsTest {
protected:
    // Spawn row 8 above a one-row board; row strings as draw() takes them.
    void drawSpawnRow(const std::string& spawn) {
        // Nine strings, top first: index 0 is row 8 and index 8 is row 0. The empty strings
        // between leave rows 1 to 7 without pieces.
        std::vector<std::string> rows(9, "");
        rows[0] = spawn;
        rows[8] = "12345123";
        draw(rows);
    }
    int itemsInSpawnRow(int kind) {
        int n = 0;
        for (int c = 0; c < 8; ++c)
            if (at(8, c)->candyType == kind) ++n;
        return n;
    }
};

// One call brings exactly one item even though its counter still asks for two. The column is not
// fixed, so the loop searches the row for the new piece before checking it.
TEST_F(ItemSpawnTest, OneItemDropsIntoTheSpawnRowWhileItsCounterIsOpen) {
    drawSpawnRow("12345123");
    targets({7, 2}, 2);
    scene_->specialGenerate(7);
    ASSERT_EQ(itemsInSpawnRow(7), 1);
    for (int c = 0; c < 8; ++c) {
        const Candy* p = at(8, c);
        if (p->candyType != 7) continue;
        EXPECT_EQ(p->specialType, 0);
        ASSERT_NE(p->sprite, nullptr);
        EXPECT_EQ(frameOf(p->sprite), "simple7.png");
        EXPECT_EQ(p->sprite->getLocalZOrder(), 10);
        EXPECT_EQ(p->sprite->getTag(), 7);
        EXPECT_EQ(p->sprite->gridRow, 8);
        EXPECT_EQ(p->sprite->gridColumn, c);
        EXPECT_EQ(p->sprite->getPosition().y, Utility::get_X_and_Y(8, c).y);
    }
}

// A request is ignored unless the kind is an item and a counter of that kind still has something
// remaining.
TEST_F(ItemSpawnTest, NoItemWithoutAnOpenCounterOfItsKind) {
    struct Case {
        const char* name;
        std::vector<int> kinds;
        int count;
        int asked;
    };
    const Case cases[] = {
        {"not an item kind", {3}, 2, 3},
        {"no counter of the kind", {6}, 2, 7},
        {"its counter is done", {7}, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawSpawnRow("12345123");
        // A finished counter is made by opening one for a single piece and then setting it to
        // zero, so the counter exists but asks for nothing.
        if (c.count > 0) {
            targets(c.kinds, c.count);
        } else {
            targets(c.kinds, 1);
            scene_->panels->hudTargets[0]->remaining = 0;
        }
        scene_->specialGenerate(c.asked);
        // The row "12345123" has two pieces of colour 3 and none of 6 or 7, so these numbers mean
        // that nothing was replaced.
        for (int kind : {3, 6, 7}) EXPECT_EQ(itemsInSpawnRow(kind), kind == 3 ? 2 : 0);
    }
}

TEST_F(ItemSpawnTest, FullOrMissingSpawnRowSpawnsNothing) {
    // Every spawn slot already holds an item: the call gives up instead of drawing forever.
    drawSpawnRow("IIIIIIII");
    targets({6}, 3);
    scene_->specialGenerate(6);
    EXPECT_EQ(itemsInSpawnRow(6), 8);

    // Spawn slots without pieces: nothing to replace.
    drawSpawnRow("");
    targets({6}, 3);
    scene_->specialGenerate(6);
    EXPECT_EQ(itemsInSpawnRow(6), 0);
}

}  // namespace
