/*
 * Checks what the engine's actions do to a node or sprite over time and on which frame they end. A
 * test sets the starting state, hands an action to runAction, advances the Director by frames of a
 * chosen length and compares position, scale, opacity, the shown frame or a callback's log.
 * Several frame lengths do not divide the durations, so leftover time carried between children and
 * loops shows in the results. Values along the way are often compared with a tolerance, while
 * moves are expected to end on the target itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/VirtualClock.h"
#include "SceneWithNodeTest.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"

using namespace engine;

namespace {

using testsupport::stepFrames;

// Works on the node and scene supplied by the base fixture. They stay the same within a test, so
// loops over cases set the starting value again before each run.
class ActionsTest : public enginetest::SceneWithNodeTest {
protected:
    // Steps until `n` has no running action; returns the number of frames it took.
    static int framesUntilIdle(Node& n, float dt, int limit = 1000) {
        for (int f = 1; f <= limit; ++f) {
            Director::getInstance().mainLoop(dt);
            if (n.getNumberOfRunningActions() == 0) return f;
        }
        // Reached when the limit runs out, so an action that never ends fails its test and does
        // not hang it.
        return -1;
    }
};

// --- timing -----------------------------------------------------------------------------

struct TimingCase {
    float dt;
    int frames;
};

TEST_F(ActionsTest, MoveEndsAtItsTargetOnTheFrameThatCrossesItsDuration) {
    // The frame count is 0.15 / dt rounded up. Two frames of 0.07 s give 0.14 s, just short, so
    // the third ends the move; 1/30 s gives 4.5 frames, hence 5.
    const TimingCase cases[] = {{1.0f / 60, 9}, {1.0f / 30, 5}, {0.05f, 3}, {0.07f, 3}, {0.1f, 2}, {1.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        node->setPosition(10, 20);
        node->runAction(MoveTo::create(0.15f, Vec2(40, 80)));
        stepFrames(c.frames - 1, c.dt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        EXPECT_NE(node->getPosition(), Vec2(40, 80));
        stepFrames(1, c.dt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        EXPECT_EQ(node->getPosition(), Vec2(40, 80));
    }
}

TEST_F(ActionsTest, MoveIsLinearInTime) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.2f, Vec2(100, -50)));
    stepFrames(1, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), -12.5f, 1e-4f);
}

TEST_F(ActionsTest, ZeroDurationActionEndsOnTheFirstFrame) {
    // Zero duration gives no fraction of time to work with, so the first step has to apply the
    // target outright.
    node->runAction(ScaleTo::create(0, 3.0f));
    EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 1);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
}

TEST_F(ActionsTest, LongDelayEndsOnTheExactFrame) {
    // 4 s at 60 fps: 240 float steps must not drift past the mark.
    node->runAction(DelayTime::create(4.0f));
    EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 240);
}

// --- sequence ---------------------------------------------------------------------------

TEST_F(ActionsTest, CallbacksInASequenceRunAfterTheMoveOnTheSameFrame) {
    std::vector<std::string> log;
    int frame = 0;
    node->setPosition(0, 0);
    node->runAction(Sequence::make(MoveTo::create(0.15f, Vec2(30, 0)), CallFunc::create([&] {
                                       log.push_back(
                                           "first at x=" + std::to_string(int(node->getPositionX())) +
                                           " frame " + std::to_string(frame));
                                   }),
                                   CallFunc::create([&] { log.push_back("second"); })));
    // The callback reads this loop variable by reference, so the log names the frame it ran in:
    // 0.15 s * 60 = 9. The x of 30 shows that the move's last update came before it.
    for (frame = 1; frame <= 12; ++frame) Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"first at x=30 frame 9", "second"}));
}

TEST_F(ActionsTest, NestedSequencesKeepTheirOrderAndTiming) {
    std::vector<std::string> log;
    int frame = 0;
    // name is copied because the parameter is gone when the callback runs; frame is held by
    // reference so that its value at that moment is logged.
    auto mark = [&](const char* name) {
        return CallFunc::create(
            [&log, &frame, name] { log.push_back(std::string(name) + std::to_string(frame)); });
    };
    // At 0.05 s a frame, a runs on frame 1, the 0.1 s delay ends on frame 2 and lets b and c
    // through together, and the 0.05 s delay ends on frame 3 for d. The two frames after that
    // would show a callback run twice.
    node->runAction(Sequence::make(
        mark("a"), Sequence::make(DelayTime::create(0.1f), mark("b"), Sequence::make(mark("c"))),
        DelayTime::create(0.05f), mark("d")));
    for (frame = 1; frame <= 5; ++frame) Director::getInstance().mainLoop(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "c2", "d3"}));
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextChild) {
    node->setPosition(0, 0);
    node->runAction(Sequence::make(DelayTime::create(0.1f), MoveBy::create(0.1f, Vec2(10, 0))));
    stepFrames(2, 0.07f);  // 0.14 s: the move has had 0.04 s of its 0.1 s
    EXPECT_NEAR(node->getPositionX(), 4.0f, 1e-4f);
    stepFrames(1, 0.07f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, EmptySequenceFinishesAtOnce) {
    node->runAction(Sequence::create({}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 1);
}

TEST_F(ActionsTest, MoveByAndItsReverseReturnToTheStart) {
    // The shake: four 0.018 s moves, five times, 0.36 s in all.
    node->setPosition(47.5f, 152.5f);
    auto there = MoveBy::create(0.018f, Vec2(4, 4));
    auto away = MoveBy::create(0.018f, Vec2(-4, -4));
    // The offsets are +4, -4, -4, +4, so one round adds up to nothing. A frame of 0.0167 s does
    // not line up with the 0.018 s moves, so steps keep crossing from one move into the next and
    // must not lose any offset.
    auto shake = Sequence::make(there, there->reverse(), away, away->reverse());
    EXPECT_FLOAT_EQ(shake->getDuration(), 0.072f);
    node->runAction(Repeat::create(shake, 5));
    EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 22);  // 0.36 s * 60 = 21.6
    EXPECT_FLOAT_EQ(node->getPositionX(), 47.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 152.5f);
}

TEST_F(ActionsTest, SequenceReverseRunsReversedChildrenBackwards) {
    node->setPosition(0, 0);
    auto seq = Sequence::make(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 20)));
    // The reverse is (0, -20) followed by (-10, 0), so the position goes (10, 0), (10, 20), (10,
    // 0), (0, 0). Had the children kept their order, the third frame would give (0, 20).
    node->runAction(Sequence::make(seq, seq->reverse()));
    stepFrames(3, 0.1f);  // forward, then the reverse's first child: back down
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    stepFrames(1, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

// --- spawn and repeat -------------------------------------------------------------------

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestChild) {
    auto spawn = Spawn::make(ScaleTo::create(0.15f, 1.0f), FadeOut::create(0.25f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.25f);
    node->setScale(0.5f);
    int doneFrame = 0, frame = 0;
    node->runAction(Sequence::make(spawn, CallFunc::create([&] { doneFrame = frame; })));
    for (frame = 1; frame <= 9; ++frame) Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_GT(node->getOpacity(), 0);
    // Carries on from frame 10. The spawn ends at 0.25 * 60 = 15, and the callback after it
    // records that frame.
    for (; frame <= 20; ++frame) Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(doneFrame, 15);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionsTest, RepeatCountsExactlyItsLoopsOnAnUnevenStep) {
    int loops = 0;
    node->runAction(
        Repeat::create(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { ++loops; })), 3));
    // Loops end at 0.1 and 0.2 s, so 0.28 s holds two; the next frame reaches 0.35 s and ends the
    // third, and the 0.05 s left over must not start a fourth.
    stepFrames(4, 0.07f);  // 0.28 s
    EXPECT_EQ(loops, 2);
    stepFrames(1, 0.07f);  // 0.35 s
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    stepFrames(5, 0.07f);
    EXPECT_EQ(loops, 3);
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeAcrossLoops) {
    int loops = 0;
    node->runAction(
        RepeatForever::create(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { ++loops; }))));
    // If each loop dropped its leftover, a 0.1 s loop would need two 0.07 s frames, and ten frames
    // would give 5 loops, not 7.
    stepFrames(10, 0.07f);  // 0.7 s
    EXPECT_EQ(loops, 7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionsTest, RepeatForeverRestartsRelativeMovesFromWhereTheyEnded) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(
        Sequence::make(MoveBy::create(1.0f, Vec2(0, 40)), MoveBy::create(1.0f, Vec2(0, -40)))));
    // Up on odd frames, down on even ones: the fifth ends at 40, the sixth at 0. A new round takes
    // the position it finds as its start.
    stepFrames(5, 1.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40.0f);
    stepFrames(1, 1.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOnceAFrame) {
    int calls = 0;
    // A zero-length child uses up no time, so looping until the frame's time is spent would never
    // end; one run a frame is the limit.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    stepFrames(3, 1.0f / 60);
    EXPECT_EQ(calls, 3);
}

// --- single actions ---------------------------------------------------------------------

struct RotateCase {
    // half is the angle midway and can lie outside 0 to 360.
    float from, to, half, end;
};

TEST_F(ActionsTest, RotateToTakesTheShortestWayAndEndsAtTheAskedAngle) {
    // 350 to 10 goes +20 through 360 and not -340, then ends as 10 and not 370; 10 to 350 goes -20
    // through 0. 720 counts as 0, so 60 is +60 away and the midpoint is 750, yet the end is the 60
    // asked for.
    const RotateCase cases[] = {
        {0, 60, 30, 60}, {60, -60, 0, -60}, {350, 10, 360, 10}, {10, 350, 0, 350}, {720, 60, 750, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1.0f, c.to));
        stepFrames(1, 0.5f);
        EXPECT_NEAR(node->getRotation(), c.half, 1e-3f);
        stepFrames(1, 0.5f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.end);
    }
}

TEST_F(ActionsTest, RotateByAddsAndItsReverseTakesAway) {
    node->setRotation(15);
    auto turn = RotateBy::create(0.5f, 720);
    node->runAction(Sequence::make(turn, turn->reverse()));
    stepFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 735.0f);
    stepFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 15.0f);
}

TEST_F(ActionsTest, ScaleToSetsEachAxis) {
    node->setScale(1.0f);
    node->runAction(ScaleTo::create(0.4f, 0.2f, 1.5f));
    stepFrames(1, 0.2f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.25f);
    stepFrames(1, 0.2f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
}

TEST_F(ActionsTest, JumpToHopsAndLandsExactlyOnTarget) {
    node->setPosition(10, 100);
    // The hop adds 4 * h * t * (1 - t) to the straight line, which is 0 at both ends; that is 6.75
    // at t = 0.25 and the full 9 at t = 0.5.
    node->runAction(JumpTo::create(0.16f, Vec2(110, 100), 9, 1));
    stepFrames(1, 0.04f);  // a quarter: height 9 * 4 * 0.25 * 0.75
    EXPECT_NEAR(node->getPositionX(), 35.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 106.75f, 1e-3f);
    stepFrames(1, 0.04f);  // the top of the arc
    EXPECT_NEAR(node->getPositionY(), 109.0f, 1e-3f);
    stepFrames(2, 0.04f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 100));
}

TEST_F(ActionsTest, JumpToWithSeveralHopsTouchesDownBetweenThem) {
    node->setPosition(0, 0);
    // Two hops share the second, so 0.25 s is the top of the first and 0.5 s the ground between
    // them. Start and target are equal, so y is the hop's height alone.
    node->runAction(JumpTo::create(1.0f, Vec2(0, 0), 10, 2));
    stepFrames(1, 0.25f);
    EXPECT_NEAR(node->getPositionY(), 10.0f, 1e-3f);
    stepFrames(1, 0.25f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
}

TEST_F(ActionsTest, FadesReachTheirEnds) {
    node->setOpacity(255);
    auto out = FadeOut::create(0.2f);
    node->runAction(Sequence::make(out, out->reverse(), FadeTo::create(0.2f, 128)));
    stepFrames(1, 0.1f);
    EXPECT_EQ(node->getOpacity(), 128);  // 127.5 rounds up
    stepFrames(1, 0.1f);
    EXPECT_EQ(node->getOpacity(), 0);
    stepFrames(2, 0.1f);
    EXPECT_EQ(node->getOpacity(), 255);
    stepFrames(2, 0.1f);
    EXPECT_EQ(node->getOpacity(), 128);
}

TEST_F(ActionsTest, TintToBlendsTheColour) {
    node->setColor(Color3B{0, 100, 200});
    node->runAction(TintTo::create(1.0f, Color3B{200, 100, 0}));
    stepFrames(1, 0.5f);
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
    stepFrames(1, 0.5f);
    EXPECT_EQ(node->getColor(), (Color3B{200, 100, 0}));
}

TEST_F(ActionsTest, InstantActionsShowHidePlaceAndRemove) {
    auto child = Node::create();
    scene->addChild(child);
    std::weak_ptr<Node> weak = child;
    child->runAction(Sequence::make(Hide::create(), Place::create(Vec2(5, 6))));
    stepFrames(1, 0.01f);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->getPosition(), Vec2(5, 6));
    child->runAction(Sequence::make(Show::create(), RemoveSelf::create()));
    // Leaves the scene as the owner, so RemoveSelf destroys the child while its own sequence is
    // being stepped.
    child.reset();
    stepFrames(1, 0.01f);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// --- spline -----------------------------------------------------------------------------

TEST_F(ActionsTest, CardinalSplinePassesThroughItsPoints) {
    const std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(CardinalSplineTo::pointAt(pts, tension, 0), pts.front());
        EXPECT_EQ(CardinalSplineTo::pointAt(pts, tension, 1), pts.back());
        // Four points make three segments of equal time, so 1/3 falls on the second point whatever
        // the tension.
        Vec2 second = CardinalSplineTo::pointAt(pts, tension, 1.0f / 3);
        EXPECT_NEAR(second.x, 100.0f, 1e-3f);
        EXPECT_NEAR(second.y, 0.0f, 1e-3f);
    }
    // Middle of the first segment: tangents (50, 0) and (50, 50) pull it below the chord
    // with tension 0; tension 1 is the straight line.
    Vec2 curved = CardinalSplineTo::pointAt(pts, 0.0f, 1.0f / 6);
    // The midpoint of a Hermite segment is the chord's middle plus an eighth of the tangents'
    // difference: y = 0 + (0 - 50) / 8 = -6.25.
    EXPECT_NEAR(curved.x, 50.0f, 1e-3f);
    EXPECT_NEAR(curved.y, -6.25f, 1e-3f);
    Vec2 straight = CardinalSplineTo::pointAt(pts, 1.0f, 1.0f / 6);
    EXPECT_NEAR(straight.x, 50.0f, 1e-3f);
    EXPECT_NEAR(straight.y, 0.0f, 1e-3f);
    EXPECT_EQ(CardinalSplineTo::pointAt({{3, 4}}, 0, 0.5f), Vec2(3, 4));
}

TEST_F(ActionsTest, CardinalSplineActionEndsOnTheLastPointAndReversesThePath) {
    const std::vector<Vec2> pts{{10, 10}, {110, -90}, {300, 700}, {340, 660}};
    auto fly = CardinalSplineTo::create(1.2f, pts, 0);
    node->setPosition(pts.front());
    node->runAction(Sequence::make(fly, fly->reverse()));
    // 0.6 of 1.2 s is half the path, so the action must agree with pointAt at 0.5 for the same
    // points and tension.
    stepFrames(1, 0.6f);
    Vec2 mid = CardinalSplineTo::pointAt(pts, 0, 0.5f);
    EXPECT_NEAR(node->getPositionX(), mid.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), mid.y, 1e-3f);
    stepFrames(1, 0.6f);
    EXPECT_EQ(node->getPosition(), pts.back());
    stepFrames(2, 0.6f);
    EXPECT_EQ(node->getPosition(), pts.front());
}

// --- animate ----------------------------------------------------------------------------

std::shared_ptr<SpriteFrame> frameNamed(const std::string& name) {
    // The tests tell frames apart by name alone, so one white texel is enough of a picture.
    auto f = std::make_shared<SpriteFrame>();
    f->texture = Texture2D::createFromRGBA(1, 1, {255, 255, 255, 255}, name);
    f->rectInTexels = Rect(0, 0, 1, 1);
    f->name = name;
    return f;
}

TEST_F(ActionsTest, AnimateShowsEachFrameInTurnAndRestoresTheOriginal) {
    auto sprite = Sprite::create();
    scene->addChild(sprite);
    auto original = frameNamed("original");
    sprite->setSpriteFrame(original);
    std::vector<std::shared_ptr<SpriteFrame>> fs{frameNamed("f0"), frameNamed("f1"), frameNamed("f2")};
    auto animation = Animation::create(fs, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    auto animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        Director::getInstance().mainLoop(0.05f);
        // Samples fall at 0.05, 0.10, 0.15 s and so on. A frame gives way exactly on its boundary,
        // so 0.10 s already shows f1, 0.30 s is back at f0 for the second round, and 0.60 s shows
        // the original.
        shown.push_back(sprite->getSpriteFrame()->name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f1", "f2", "f2", "f0", "f0", "f1", "f1", "f2",
                                               "f2", "original"}));
}

TEST_F(ActionsTest, AnimateKeepsTheLastFrameUnlessAskedToRestore) {
    auto sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->setSpriteFrame(frameNamed("original"));
    sprite->runAction(Animate::create(Animation::create({frameNamed("a"), frameNamed("b")}, 0.1f)));
    stepFrames(1, 1.0f);
    EXPECT_EQ(sprite->getSpriteFrame()->name, "b");
    // On a plain node it does nothing, and does not crash.
    node->runAction(Animate::create(Animation::create({frameNamed("a")}, 0.1f)));
    EXPECT_EQ(framesUntilIdle(*node, 0.1f), 1);
}

// --- easing on actions ------------------------------------------------------------------

TEST_F(ActionsTest, EasedMoveFollowsTheCurveAndEndsExactly) {
    node->setPosition(0, 0);
    // The curve dips below 0 near the start, so the wrapped move must take a fraction outside 0 to
    // 1 and go to the left of its start.
    auto eased = EaseBackInOut::create(MoveTo::create(1.0f, Vec2(100, 0)));
    EXPECT_FLOAT_EQ(eased->getDuration(), 1.0f);
    node->runAction(eased);
    stepFrames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 100 * ease::backInOut(0.25f), 1e-3f);
    EXPECT_LT(node->getPositionX(), 0.0f);  // backs off first
    stepFrames(3, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(ActionsTest, EaseInOnAScale) {
    node->setScale(0);
    node->runAction(EaseIn::create(ScaleTo::create(0.14f, 1.0f), 2));
    stepFrames(1, 0.07f);
    EXPECT_NEAR(node->getScale(), 0.25f, 1e-5f);
    stepFrames(1, 0.07f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionsTest, EasedSequenceRunsEveryChildAndItsCallbackOnce) {
    // The panel exit: a wait, a move and a callback eased as one unit.
    int calls = 0;
    node->setPosition(0, 0);
    // 0.5 + 0.8 + 0.4 s make 1.7 s, or 102 frames. The curve dips below 0 and swings past 1, so
    // the sequence is sent backwards in time and past its end before the last frame; the callback
    // must still run once.
    node->runAction(EaseBackInOut::create(
        Sequence::make(DelayTime::create(0.5f),
                       Spawn::make(MoveTo::create(0.8f, Vec2(1200, 0)), ScaleTo::create(0.4f, 0.1f, 1.8f)),
                       ScaleTo::create(0.4f, 0.0f), CallFunc::create([&] { ++calls; }))));
    EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 102);  // 1.7 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(1200, 0));
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.0f);
}

TEST_F(ActionsTest, ElasticScaleEndsExactlyForAnyPeriod) {
    for (float period : {0.3f, 0.45f, 1.0f}) {
        node->setScale(0.5f);
        node->runAction(EaseElasticInOut::create(ScaleTo::create(0.5f, 1.0f), period));
        EXPECT_EQ(framesUntilIdle(*node, 1.0f / 60), 30);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    }
}

TEST_F(ActionsTest, EasedRepeatLoopsUnderTheCurve) {
    int loops = 0;
    node->runAction(EaseIn::create(
        Repeat::create(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { ++loops; })), 4), 2));
    stepFrames(1, 0.2f);  // eased 0.25 of 0.4 s: 0.1 s, one loop
    EXPECT_EQ(loops, 1);
    // The curve reaches 1 here, so the time jumps from 0.1 to 0.4 s and the last three loops run
    // in a single frame.
    stepFrames(1, 0.2f);
    EXPECT_EQ(loops, 4);
}

TEST_F(ActionsTest, EasedReverseUsesTheMirrorCurve) {
    auto sineIn = EaseSineIn::create(MoveBy::create(1.0f, Vec2(10, 0)));
    // Played backwards, a slow start becomes a slow end, so the sine-in turns into a sine-out;
    // back-in-out is symmetric and stays its own mirror.
    EXPECT_NE(std::dynamic_pointer_cast<EaseSineOut>(sineIn->reverse()), nullptr);
    auto back = EaseBackInOut::create(MoveBy::create(1.0f, Vec2(10, 0)));
    auto backRev = std::dynamic_pointer_cast<EaseBackInOut>(back->reverse());
    ASSERT_NE(backRev, nullptr);
    node->setPosition(0, 0);
    node->runAction(Sequence::make(back, backRev));
    stepFrames(2, 1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

// --- clone ------------------------------------------------------------------------------

TEST_F(ActionsTest, CloneIsAFreshCopyWithTheSameParameters) {
    auto other = Node::create();
    scene->addChild(other);
    int calls = 0;
    // The clone shares this counter, since the callback holds it by reference: one call from each
    // copy makes 2.
    auto seq = Sequence::make(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }));
    seq->setTag(2000);
    node->setPosition(0, 0);
    other->setPosition(100, 0);
    node->runAction(seq);
    stepFrames(1, 0.05f);
    // Taken when the original is halfway; the copy must carry over the tag but not the elapsed
    // time or the start position.
    auto copy = seq->clone();
    EXPECT_EQ(copy->getTag(), 2000);
    other->runAction(copy);
    stepFrames(1, 0.05f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 105.0f);  // started afresh from its own position
    stepFrames(1, 0.05f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 110.0f);
    EXPECT_EQ(calls, 2);
}

}  // namespace
