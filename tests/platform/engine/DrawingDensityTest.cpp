// The density a page draws at, fed animation frames of made-up cost.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/DrawingDensity.h"

namespace engine {
namespace {

constexpr double kOnTime = 1000.0 / 60.0;

struct Changes {
    std::vector<float> ratios;  // after each change
    std::vector<int> at;        // the frame of each change
    int framesAt(float ratio, const std::vector<float>& each) const {
        int n = 0;
        for (float r : each) n += r == ratio;
        return n;
    }
};

// `frames` drawn animation frames, each as long as `cost` says at the ratio in effect.
Changes feed(DrawingDensity& d, int frames, const std::function<double(float)>& cost,
             std::vector<float>* each = nullptr) {
    Changes run;
    for (int i = 0; i < frames; ++i) {
        if (d.frame(cost(d.ratio()), true)) {
            run.ratios.push_back(d.ratio());
            run.at.push_back(i);
        }
        if (each) each->push_back(d.ratio());
    }
    return run;
}

// A GPU that fills pixels at a fixed rate: 3x takes 81 ms, 2x 36 ms, 1.5x 20 ms (on time).
double fillBound(float ratio) { return 9.0 * ratio * ratio; }

TEST(DrawingDensityTest, TheLadderStepsFromTheDevicesRatioDownToOnePixel) {
    const struct {
        float device;
        std::vector<float> ladder;
    } cases[] = {
        {3.0f, {3.0f, 2.0f, 1.5f, 1.0f}},
        {2.625f, {2.625f, 2.0f, 1.5f, 1.0f}},
        {2.0f, {2.0f, 1.5f, 1.0f}},
        {2.04f, {2.04f, 1.5f, 1.0f}},
        {1.5f, {1.5f, 1.0f}},
        {1.0f, {1.0f}},
        {0.75f, {0.75f}},
        {0.0f, {1.0f}},
        {std::nanf(""), {1.0f}},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawingDensity::ladder(c.device), c.ladder) << c.device;
}

TEST(DrawingDensityTest, ADeviceThatKeepsUpStaysAtFullDensity) {
    DrawingDensity d(3.0f);
    // On time with the jitter of real refreshes, and a rare long frame (a screen's pictures
    // being loaded).
    int i = 0;
    const Changes run = feed(d, 20000, [&i](float) {
        ++i;
        if (i % 97 == 0) return 60.0;
        return kOnTime + (i % 3 == 0 ? 3.0 : -2.0);
    });
    EXPECT_TRUE(run.ratios.empty());
    EXPECT_EQ(d.ratio(), 3.0f);
}

TEST(DrawingDensityTest, LateFramesStepDownUntilTheyComeOnTime) {
    DrawingDensity d(3.0f);
    const Changes run = feed(d, 200, fillBound);
    EXPECT_EQ(run.ratios, (std::vector<float>{2.0f, 1.5f}));
    // As soon as enough frames were late, then after the new canvas's settling as soon again.
    EXPECT_EQ(run.at.front(), DrawingDensity::kLateToLower - 1);
    EXPECT_EQ(run.at.back() - run.at.front(), DrawingDensity::kSettle + DrawingDensity::kLateToLower);
}

TEST(DrawingDensityTest, EnoughLateFramesInAWindowStepDownFewerDoNot) {
    for (int late :
         {0, 1, DrawingDensity::kLateToLower - 1, DrawingDensity::kLateToLower, DrawingDensity::kWindow}) {
        DrawingDensity d(2.0f);
        int i = 0;
        // One window: `late` frames of 40 ms spread over it, the rest on time.
        const int every = late ? DrawingDensity::kWindow / late : 0;
        const Changes run = feed(d, DrawingDensity::kWindow, [&](float) {
            const bool isLate = every && i % every == every - 1 && i / every < late;
            ++i;
            return isLate ? 40.0 : kOnTime;
        });
        const bool lowered = !run.ratios.empty() && run.ratios.front() == 1.5f;
        EXPECT_EQ(lowered, late >= DrawingDensity::kLateToLower) << late << " late a window";
        if (late < DrawingDensity::kLateToLower) {
            EXPECT_TRUE(run.ratios.empty());
        }
    }
}

TEST(DrawingDensityTest, StillFramesAndStallsAreNotTheDrawingsCost) {
    DrawingDensity d(3.0f);
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(d.frame(100.0, false));  // nothing drawn, late
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(d.frame(400.0, true));   // a hidden tab, a debugger
    EXPECT_FALSE(d.frame(0.0, true));
    EXPECT_FALSE(d.frame(-5.0, true));
    EXPECT_EQ(d.ratio(), 3.0f);
}

TEST(DrawingDensityTest, AStillScreenOnTimeIsACalmRunToo) {
    DrawingDensity d(3.0f);
    while (d.ratio() > 1.5f) d.frame(fillBound(d.ratio()), true);
    const int calmRun = DrawingDensity::kCalmWindows * DrawingDensity::kWindow;
    // Still frames that come late say nothing either way.
    for (int i = 0; i < 2 * calmRun; ++i) EXPECT_FALSE(d.frame(100.0, false));
    int i = 0;
    while (!d.frame(kOnTime, false)) ASSERT_LT(++i, 10 * calmRun);
    EXPECT_EQ(d.ratio(), 2.0f);
    EXPECT_GE(i, calmRun - 1);
}

TEST(DrawingDensityTest, StepsBackUpOnlyAfterALongCalmRun) {
    DrawingDensity d(3.0f);
    while (d.ratio() > 1.5f) d.frame(fillBound(d.ratio()), true);
    // The device is fast now (another app stopped drawing).
    const Changes run = feed(d, 5000, [](float) { return kOnTime; });
    ASSERT_EQ(run.ratios, (std::vector<float>{2.0f, 3.0f}));
    const int calmRun = DrawingDensity::kCalmWindows * DrawingDensity::kWindow;
    EXPECT_GE(run.at[0], calmRun - 1);
    EXPECT_GE(run.at[1] - run.at[0], calmRun);
}

TEST(DrawingDensityTest, AFillBoundDeviceDoesNotSwingToAndFro) {
    DrawingDensity d(3.0f);
    std::vector<float> each;
    // Some five minutes of drawn frames at 60 Hz.
    const Changes run = feed(d, 20000, fillBound, &each);
    // Each step up to 2 is tried and given up again, each time after a longer calm run.
    int ups = 0;
    std::vector<int> upAt;
    for (size_t i = 1; i < run.ratios.size(); ++i)
        if (run.ratios[i] > run.ratios[i - 1]) upAt.push_back(run.at[i]);
    ups = int(upAt.size());
    EXPECT_GE(ups, 1);
    EXPECT_LE(ups, 6);
    for (size_t i = 2; i < upAt.size(); ++i) EXPECT_GT(upAt[i] - upAt[i - 1], upAt[i - 1] - upAt[i - 2]);
    EXPECT_GT(run.framesAt(1.5f, each), 19000);
    EXPECT_EQ(d.ratio(), 1.5f);
}

TEST(DrawingDensityTest, AStepDownThatBringsNoGainIsUndoneAndTriedLessAndLessOften) {
    // A browser that gives 30 frames a second whatever is drawn (a power saver).
    DrawingDensity d(3.0f);
    std::vector<float> each;
    const Changes run = feed(
        d, 20000, [](float) { return 2 * kOnTime; }, &each);
    ASSERT_GE(run.ratios.size(), 2u);
    for (size_t i = 0; i < run.ratios.size(); ++i) EXPECT_EQ(run.ratios[i], i % 2 ? 3.0f : 2.0f) << i;
    // Each try waits twice as long as the one before, up to its longest wait.
    for (size_t i = 4; i < run.at.size(); i += 2) {
        const int wait = run.at[i] - run.at[i - 1], before = run.at[i - 2] - run.at[i - 3];
        EXPECT_TRUE(wait > before || wait >= DrawingDensity::kMaxHoldFrames) << i;
    }
    EXPECT_LE(run.ratios.size(), 14u);
    EXPECT_GT(run.framesAt(3.0f, each), 19700);
    EXPECT_EQ(d.ratio(), 3.0f);
    // Frames late for the drawing later on (after a screen that was slow to build) step down
    // once the wait is over.
    DrawingDensity e(3.0f);
    int i = 0;
    const Changes later = feed(e, 2000, [&i](float r) { return ++i < 100 ? 2 * kOnTime : fillBound(r); });
    ASSERT_GE(later.ratios.size(), 4u);
    EXPECT_EQ(std::vector<float>(later.ratios.begin(), later.ratios.begin() + 4),
              (std::vector<float>{2.0f, 3.0f, 2.0f, 1.5f}));
    EXPECT_GE(later.at[2] - later.at[1], DrawingDensity::kHoldFrames);
}

TEST(DrawingDensityTest, AStepDownIsKeptUnlessTheFramesKeepTheSameBeat) {
    const struct {
        const char* what;
        std::function<double(float, int)> cost;  // at a ratio, for the i-th frame
        float settles;
    } cases[] = {
        // Every tenth frame late at 3x, every fortieth at 2x: as fast, less often late.
        {"fewer late", [](float r, int i) { return i % (r > 2.5f ? 10 : 40) == 0 ? 40.0 : kOnTime; }, 2.0f},
        // Every frame two refreshes long at 3x, one at 2x (a GPU that just misses them).
        {"refreshes", [](float r, int) { return r > 2.5f ? 2 * kOnTime : kOnTime; }, 2.0f},
        // On a beat of four refreshes at 3x, late without a beat at 2x.
        {"sooner", [](float r, int) { return r > 2.5f    ? 4 * kOnTime
                                             : r > 1.75f ? 40.0
                                                         : kOnTime; }, 1.5f},
        // A screen being built: late without a beat whatever the density.
        {"no beat", [](float, int i) { return 30.0 + 10 * (i % 5); }, 1.0f},
        // A screen being built at first (frames much later than the rest, no beat), then
        // drawing that is late at 3x only: the step down during the build is not undone.
        {"build", [](float r, int i) { return i < 20 && i % 3 == 0 ? 200.0
                                              : r > 2.5f           ? 40.0
                                                                   : kOnTime; },
         2.0f},
    };
    for (const auto& c : cases) {
        DrawingDensity d(3.0f);
        int i = 0;
        const Changes run = feed(d, 400, [&](float r) { return c.cost(r, i++); });
        ASSERT_FALSE(run.ratios.empty()) << c.what;
        EXPECT_EQ(run.ratios.front(), 2.0f) << c.what;
        EXPECT_EQ(d.ratio(), c.settles) << c.what;
    }
}

TEST(DrawingDensityTest, APinnedDensityNeverChanges) {
    const struct {
        float device, pinned, ratio;
    } cases[] = {
        {3.0f, 1.5f, 1.5f}, {3.0f, 3.0f, 3.0f}, {3.0f, 5.0f, 3.0f}, {3.0f, 0.5f, 1.0f}, {0.75f, 1.0f, 0.75f}};
    for (const auto& c : cases) {
        DrawingDensity d(c.device, c.pinned);
        EXPECT_TRUE(d.pinned());
        EXPECT_EQ(d.deviceRatio(), c.device);
        EXPECT_EQ(d.ratio(), c.ratio) << c.device << " pinned at " << c.pinned;
        EXPECT_TRUE(feed(d, 1000, fillBound).ratios.empty());
        EXPECT_EQ(d.ratio(), c.ratio);
    }
}

}  // namespace
}  // namespace engine
