/*
 * Checks the easing functions as plain float curves, then the actions that wrap them around a
 * MoveBy. One table pairs curves with their midpoint value, so a single loop covers ends, middle
 * and out-of-range time; further tests pin the overshoot, the inverses and the steps. The stepped
 * move is driven by hand, startWithTarget before step, with a bare node and no scene. The last
 * tests run nothing: they look at durations and at the types that reverse and clone return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/engine/Actions.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Node.h"

using namespace engine;

namespace {

struct Curve {
    const char* name;
    // A std::function, so that one-argument curves and lambdas that fix a second argument fit the
    // same table.
    std::function<float(float)> f;
    float half;  // value at t = 0.5
};

// The midpoints follow from the formulas: 0.5 squared is 0.25, its square root about 0.707, and
// three steps give floor(1.5) / 3 = 1/3.
const Curve kCurves[] = {
    {"backInOut", ease::backInOut, 0.5f},
    {"elasticInOut 0.3", [](float t) { return ease::elasticInOut(t, 0.3f); }, 0.5f},
    {"elasticInOut 0.45", [](float t) { return ease::elasticInOut(t, 0.45f); }, 0.5f},
    {"elasticInOut 1.2", [](float t) { return ease::elasticInOut(t, 1.2f); }, 0.5f},
    {"sineIn", ease::sineIn, 1 - std::numbers::sqrt2_v<float> / 2},
    {"sineOut", ease::sineOut, std::numbers::sqrt2_v<float> / 2},
    {"in 2", [](float t) { return ease::in(t, 2); }, 0.25f},
    {"in 3", [](float t) { return ease::in(t, 3); }, 0.125f},
    {"out 2", [](float t) { return ease::out(t, 2); }, std::numbers::sqrt2_v<float> / 2},
    {"inOut 2", [](float t) { return ease::inOut(t, 2); }, 0.5f},
    {"steps 4", [](float t) { return ease::steps(t, 4); }, 0.5f},
    {"steps 3", [](float t) { return ease::steps(t, 3); }, 1.0f / 3},
};

TEST(EasingTest, EveryCurveMapsItsEndsExactly) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        // Exact equality, since a curve ending at 0.99999 would leave an eased move just short of
        // its target.
        EXPECT_EQ(c.f(0.0f), 0.0f);
        EXPECT_EQ(c.f(1.0f), 1.0f);
        EXPECT_NEAR(c.f(0.5f), c.half, 1e-5f);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(c.f(-0.5f), 0.0f);
        EXPECT_EQ(c.f(1.5f), 1.0f);
    }
}

TEST(EasingTest, BackInOutOvershootsBothWays) {
    // Overshoot 1.70158 * 1.525: the dip bottoms out near t = 0.24 at about -0.1.
    EXPECT_NEAR(ease::backInOut(0.24f), -0.1f, 2e-3f);
    // The mirror of the dip: 0.76 is 1 - 0.24, so the value is 1 - (-0.1) = 1.1.
    EXPECT_NEAR(ease::backInOut(0.76f), 1.1f, 2e-3f);
    EXPECT_NEAR(ease::backInOut(0.25f) + ease::backInOut(0.75f), 1.0f, 1e-5f);
}

TEST(EasingTest, ElasticInOutSwingsAroundTheMiddle) {
    // Symmetric about (0.5, 0.5), and it overshoots past 1 before settling.
    for (float p : {0.3f, 0.45f}) {
        EXPECT_NEAR(ease::elasticInOut(0.3f, p) + ease::elasticInOut(0.7f, p), 1.0f, 1e-5f);
        float highest = 0;
        // Samples t from 0.50 to 0.99. The end itself is left out, as it gives exactly 1 and
        // proves no overshoot.
        for (int i = 50; i < 100; ++i) highest = std::max(highest, ease::elasticInOut(i / 100.0f, p));
        EXPECT_GT(highest, 1.0f);
    }
}

TEST(EasingTest, PowerCurvesAreInverses) {
    for (float t : {0.1f, 0.3f, 0.7f}) {
        // For t = 0.3, in gives 0.09 and out takes the square root, back to 0.3.
        EXPECT_NEAR(ease::out(ease::in(t, 2), 2), t, 1e-5f);
        EXPECT_NEAR(ease::in(t, 2), t * t, 1e-6f);
    }
}

TEST(EasingTest, StepsHoldBetweenEvenSteps) {
    struct Case {
        float t, expected;
    };
    // Four steps: each value holds until the next quarter begins.
    for (const Case c : {Case{0.1f, 0.0f}, Case{0.2499f, 0.0f}, Case{0.25f, 0.25f}, Case{0.74f, 0.5f},
                         Case{0.9999f, 0.75f}}) {
        // The value is floor(4t) / 4: 0.74 gives floor(2.96) / 4 = 0.5, while 0.2499 gives
        // floor(0.9996) / 4 = 0.
        EXPECT_FLOAT_EQ(ease::steps(c.t, 4), c.expected) << "t = " << c.t;
    }
    // No steps at all leaves time as it is.
    EXPECT_FLOAT_EQ(ease::steps(0.3f, 0), 0.3f);
}

// A stepped move changes its node's place only on its steps: 0.5 s at 8 a second is four
// steps, so of eight frames of 1/16 s every other one moves it.
TEST(EasingTest, SteppedMoveChangesOnlyOnItsSteps) {
    auto node = Node::create();
    // The 8 is steps a second, not a count of steps: 0.5 s makes four steps of 20 units each.
    auto action = EaseSteps::create(MoveBy::create(0.5f, Vec2(80, 0)), 8);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.5f);
    action->startWithTarget(node.get());
    std::vector<float> xs;
    for (int frame = 1; frame <= 8; ++frame) {
        // 1/16 is exact in binary, so the summed time meets each step boundary without rounding
        // error.
        action->step(1.0f / 16);
        xs.push_back(node->getPositionX());
    }
    // Frame 1 is at 0.125 of the duration, before the first step; frame 2 is at 0.25 and jumps to
    // 20; frame 8 ends at 80.
    EXPECT_EQ(xs, (std::vector<float>{0, 20, 20, 40, 40, 60, 60, 80}));
    EXPECT_NE(std::dynamic_pointer_cast<EaseSteps>(action->clone()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EaseSteps>(action->reverse()), nullptr);
}

TEST(EasingTest, EasedActionLastsAsLongAsItsInnerAction) {
    auto inner = MoveBy::create(0.8f, Vec2(1, 0));
    EXPECT_FLOAT_EQ(EaseBackInOut::create(inner)->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(EaseElasticInOut::create(inner, 0.45f)->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(EaseSineIn::create(inner)->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(EaseIn::create(inner, 2)->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(EaseOut::create(inner, 2)->getDuration(), 0.8f);
}

TEST(EasingTest, ReverseAndCloneKeepTheCurve) {
    auto move = MoveBy::create(0.5f, Vec2(1, 0));
    EXPECT_NE(std::dynamic_pointer_cast<EaseBackInOut>(EaseBackInOut::create(move)->reverse()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EaseElasticInOut>(EaseElasticInOut::create(move)->reverse()),
              nullptr);
    // Sine and power curves swap In and Out on reverse, because a slow start played backwards is a
    // slow end. The symmetric curves above keep their type.
    EXPECT_NE(std::dynamic_pointer_cast<EaseSineOut>(EaseSineIn::create(move)->reverse()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EaseSineIn>(EaseSineOut::create(move)->reverse()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EaseOut>(EaseIn::create(move, 2)->reverse()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EaseIn>(EaseOut::create(move, 2)->reverse()), nullptr);
    auto copy = std::dynamic_pointer_cast<EaseElasticInOut>(EaseElasticInOut::create(move, 0.45f)->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getInner(), nullptr);
    // The clone owns a copy of the inner action, so running one does not disturb the progress of
    // the other.
    EXPECT_NE(copy->getInner().get(), static_cast<ActionInterval*>(move.get()));
}

}  // namespace
