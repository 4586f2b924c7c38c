/*
 * Drives the scheduler through whole director frames of a fixed step and checks on which frames
 * callbacks fire, what time they are given and what happens when they alter the schedule from
 * inside. Timers are registered mostly through the fixture's node, which already runs in a scene,
 * and then mainLoop advances them. Callbacks hold references to the test's local counters, so no
 * further frame may run once the test body has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneWithNodeTest.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"

using namespace engine;

namespace {

class SchedulerTest : public enginetest::SceneWithNodeTest {
protected:
    // Asks the director each time, so no reference is kept across the resets before and after a
    // test.
    static Scheduler& scheduler() { return Director::getInstance().getScheduler(); }
    // Runs `n` frames and returns the frames (1-based) on which `calls` grew.
    static std::vector<int> framesWithCalls(int n, float dt, const int& calls) {
        std::vector<int> fired;
        for (int f = 1; f <= n; ++f) {
            int before = calls;
            Director::getInstance().mainLoop(dt);
            // A frame is listed once however often the callback ran in it, so tests that care
            // about the total compare the counter as well.
            if (calls > before) fired.push_back(f);
        }
        return fired;
    }
};

TEST_F(SchedulerTest, TimerOfTwoHundredthsAtSixtyFramesASecond) {
    int calls = 0;
    // The time left over after a call carries on to the next. Frame 2 reaches 0.0333 s, fires and
    // keeps 0.0133; frame 3 reaches 0.03 and fires again. Starting from zero after each call would
    // fire on every second frame, 30 times instead of 50.
    node->schedule([&](float) { ++calls; }, 0.02f, "detect");
    std::vector<int> fired = framesWithCalls(60, 1.0f / 60, calls);
    EXPECT_EQ(calls, 50);
    // Five frames of every six: the first frame of each 0.1 s has too little time.
    std::vector<int> early(fired.begin(), fired.begin() + 10);
    EXPECT_EQ(early, (std::vector<int>{2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
}

TEST_F(SchedulerTest, TimerFiresOncePerFrameWhenTheStepMatchesOrExceedsItsInterval) {
    struct Case {
        float dt;
        int frames, calls;
    };
    // A step of 0.5 s spans 25 intervals but still gives one call: missed intervals are not made
    // up within a frame.
    for (const Case& c : {Case{0.02f, 60, 60}, Case{0.5f, 10, 10}, Case{0.03f, 10, 10}}) {
        SCOPED_TRACE(c.dt);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, 0.02f, "t");
        framesWithCalls(c.frames, c.dt, calls);
        EXPECT_EQ(calls, c.calls);
        // Needed between cases: scheduling a key that still exists keeps its first callback, which
        // here would refer to the counter of the finished pass.
        node->unschedule("t");
    }
}

TEST_F(SchedulerTest, DelayComesFirstThenTheRepeats) {
    int calls = 0;
    std::vector<float> passed;
    // The repeat count excludes the first call, so 2 means three calls. With 0.05 s frames the
    // delay of 0.25 s ends on frame 5, and the 0.1 s interval adds two frames each time: 7 and 9.
    // After the last one the timer removes itself.
    node->schedule(
        [&](float dt) {
            ++calls;
            passed.push_back(dt);
        },
        0.1f, 2, 0.25f, "later");
    EXPECT_EQ(framesWithCalls(20, 0.05f, calls), (std::vector<int>{5, 7, 9}));
    EXPECT_FALSE(node->isScheduled("later"));
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_NEAR(passed[0], 0.25f, 1e-5f);  // the time since scheduling, then since the last call
    EXPECT_NEAR(passed[1], 0.1f, 1e-5f);
}

TEST_F(SchedulerTest, ZeroDelayMeansOneIntervalFirst) {
    int calls = 0;
    // The interval fills up on frame 2; a zero delay taken literally would fire on frame 1.
    node->schedule([&](float) { ++calls; }, 0.1f, Scheduler::kRepeatForever, 0, "k");
    EXPECT_EQ(framesWithCalls(6, 0.05f, calls), (std::vector<int>{2, 4, 6}));
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.32f, "fill");
    EXPECT_TRUE(node->isScheduled("fill"));
    EXPECT_EQ(framesWithCalls(60, 1.0f / 60, calls), (std::vector<int>{20}));  // 0.32 s * 60 = 19.2
    EXPECT_FALSE(node->isScheduled("fill"));
}

TEST_F(SchedulerTest, ScheduleOnceMayRearmItselfUnderTheSameKey) {
    int calls = 0;
    // The callback captures its own variable by reference in order to schedule itself, so the
    // variable has to outlive the frames below. The new timer uses the key of the one just firing;
    // if it were dropped along with the finished timer, only frame 1 would be listed.
    std::function<void(float)> step = [&](float) {
        if (++calls < 3) node->scheduleOnce(step, 0.02f, "Loading");
    };
    node->scheduleOnce(step, 0.02f, "Loading");
    EXPECT_EQ(framesWithCalls(10, 0.02f, calls), (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, UnscheduleInsideItsOwnCallback) {
    int calls = 0;
    node->schedule(
        [&](float) {
            if (++calls == 3) node->unschedule("self");
        },
        0.1f, "self");
    framesWithCalls(20, 0.1f, calls);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isScheduled("self"));
    // The entry itself is gone, not merely silenced.
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, ReschedulingAKeyUpdatesItInsteadOfAddingOne) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0.1f, "k");
    node->schedule([&](float) { ++second; }, 0.05f, "k");
    EXPECT_EQ(scheduler().timerCount(), 1u);
    // Four frames make 0.2 s, which the old interval of 0.1 s would turn into only two calls.
    framesWithCalls(4, 0.05f, first);
    EXPECT_EQ(first, 4);  // the new interval, the first callback
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, KeysAreKeptPerTarget) {
    auto other = Node::create();
    scene->addChild(other);
    int mine = 0, theirs = 0;
    node->schedule([&](float) { ++mine; }, 0.1f, "k");
    other->schedule([&](float) { ++theirs; }, 0.1f, "k");
    EXPECT_EQ(scheduler().timerCount(), 2u);
    // Clears one node's timers; the equal key on the other node must survive it.
    node->unscheduleAllCallbacks();
    framesWithCalls(3, 0.1f, theirs);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 3);
}

TEST_F(SchedulerTest, TimersOfNodesNotRunningOrPausedDoNotAdvance) {
    auto loose = Node::create();
    int looseCalls = 0, pausedCalls = 0, freeCalls = 0;
    loose->schedule([&](float) { ++looseCalls; }, 0.1f, "k");
    node->schedule([&](float) { ++pausedCalls; }, 0.1f, "k");
    // With a null target the timer belongs to no node and ignores the pause, so its count proves
    // that the frames really ran.
    scheduler().schedule([&](float) { ++freeCalls; }, nullptr, 0.1f, Scheduler::kRepeatForever, 0, "free");
    node->pause();
    framesWithCalls(5, 0.1f, freeCalls);
    EXPECT_EQ(looseCalls, 0);
    EXPECT_EQ(pausedCalls, 0);
    EXPECT_EQ(freeCalls, 5);
    node->resume();
    // Joining the running scene is what lets this timer begin to advance.
    scene->addChild(loose);
    framesWithCalls(1, 0.1f, freeCalls);  // nothing was saved up while waiting
    EXPECT_EQ(looseCalls, 1);
    EXPECT_EQ(pausedCalls, 1);
    // Removed under the same null target it was registered with, since key and target together
    // identify a timer.
    scheduler().unschedule("free", nullptr);
}

struct Ticker : Node {
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Logs the step in whole milliseconds, so 0.02 becomes "@20"; the added half keeps float error
    // from truncating it to 19. The log pointer must be set before the first update.
    void update(float dt) override { log->push_back(name + "@" + std::to_string(int(dt * 1000 + 0.5f))); }
};

TEST_F(SchedulerTest, PerFrameUpdatesRunFirstInOrderThenTimers) {
    std::vector<std::string> log;
    auto a = std::make_shared<Ticker>(), b = std::make_shared<Ticker>();
    a->log = b->log = &log;
    a->name = "a";
    b->name = "b";
    scene->addChild(a);
    scene->addChild(b);
    // Interval 0 means once a frame. The timer is registered before both updates and still has to
    // come last.
    a->schedule([&](float) { log.push_back("timer"); }, 0, "every");
    // b is registered before a although a joined the scene first, which shows that updates follow
    // registration order and not child order.
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate();  // once is enough
    Director::getInstance().mainLoop(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"b@20", "a@20", "timer"}));
    log.clear();
    b->unscheduleUpdate();
    Director::getInstance().mainLoop(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@20", "timer"}));
}

TEST_F(SchedulerTest, TimerScheduledInsideACallbackStartsNextFrame) {
    int inner = 0;
    // With interval 0 the inner timer is due at once, so it would fire in the very same frame if
    // the pass went on to timers added during it.
    node->scheduleOnce([&](float) { node->schedule([&](float) { ++inner; }, 0, "inner"); }, 0.02f, "outer");
    Director::getInstance().mainLoop(0.02f);
    EXPECT_EQ(inner, 0);
    Director::getInstance().mainLoop(0.02f);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, CallbackMayRemoveItsNode) {
    // Only a weak pointer is captured: a shared one inside the callback would keep the node alive
    // through its own timer.
    std::weak_ptr<Node> weak = node;
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            weak.lock()->removeFromParent();
        },
        0.1f, "k");
    // Gives the node a per-frame update too, so both kinds of entry have to cope with its removal.
    node->scheduleUpdate();
    // Drops the fixture's reference, so that removal from the scene inside the callback can end
    // the node's life while its own timer is firing.
    node.reset();
    framesWithCalls(3, 0.1f, calls);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleAllDropsEverything) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "a");
    // One timer has a node and the other has none; the sweep must reach both.
    scheduler().schedule([&](float) { ++calls; }, nullptr, 0.1f, 3, 0, "b");
    scheduler().unscheduleAll();
    EXPECT_EQ(scheduler().timerCount(), 0u);
    framesWithCalls(3, 0.1f, calls);
    EXPECT_EQ(calls, 0);
}

}  // namespace
