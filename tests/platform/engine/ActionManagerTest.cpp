/*
 * Pins down how the action manager keeps, steps and drops the actions that nodes run. The fixture
 * resets the process-wide Director and runs an empty scene, nodes get actions through runAction,
 * and stepFrames moves time by whole frames. Tests then read positions, counters or logs, and
 * often the manager's total, which is zero once nothing is left running. The harder cases change
 * the list from inside a callback, while the manager is still walking it: adding actions, removing
 * nodes, or stopping and rerunning the action being stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/VirtualClock.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

using namespace engine;

namespace {

using testsupport::stepFrames;

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director is one shared instance, so actions or a scene left by another test would
        // upset the totals checked here; hence the reset on both sides of a test.
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { Director::getInstance().reset(); }

    // The scene shares ownership of the node, so a test that wants the node to die must drop its
    // own pointer as well.
    std::shared_ptr<Node> addNode() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
    static ActionManager& manager() { return Director::getInstance().getActionManager(); }

    std::shared_ptr<Scene> scene;
};

TEST_F(ActionManagerTest, TagsFindAndStopTheFirstMatchOrAll) {
    auto n = addNode();
    n->setPosition(0, 0);
    auto tagged = [](std::shared_ptr<Action> a, int tag) {
        a->setTag(tag);
        return a;
    };
    Action* first = n->runAction(tagged(MoveBy::create(1, Vec2(10, 0)), 100));
    Action* other = n->runAction(tagged(RotateBy::create(1, 90), 200));
    Action* second = n->runAction(tagged(ScaleTo::create(1, 2), 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 3);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(100), 2);
    EXPECT_EQ(n->getActionByTag(100), first);
    EXPECT_EQ(n->getActionByTag(300), nullptr);

    n->stopActionByTag(100);
    EXPECT_EQ(n->getActionByTag(100), second);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    stepFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f);  // the stopped move never advanced
    EXPECT_GT(n->getScale(), 1.0f);

    // The scale is still running with tag 100, so this makes two for stopAllActionsByTag to
    // remove, while the rotation tagged 200 must survive.
    n->runAction(tagged(FadeOut::create(1), 100));
    n->stopAllActionsByTag(100);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(100), 0);
    EXPECT_EQ(n->getActionByTag(200), other);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_EQ(manager().totalActions(), 0u);
}

TEST_F(ActionManagerTest, StopActionStopsOnlyThatOne) {
    auto n = addNode();
    // Two equal delays: only the identity of the action can decide which one goes.
    Action* a = n->runAction(DelayTime::create(1));
    n->runAction(DelayTime::create(1));
    n->stopAction(a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->stopAction(a);  // twice is harmless
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionManagerTest, ActionsOfANodeOutsideTheSceneWaitAndCountAsRunning) {
    auto n = Node::create();
    n->setPosition(0, 0);
    n->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    stepFrames(20);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.0f);
    scene->addChild(n);
    stepFrames(3, 0.05f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionManagerTest, PausedNodesWait) {
    auto n = addNode();
    n->setPosition(0, 0);
    n->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    stepFrames(1, 0.05f);
    n->pause();
    // 0.25 s of pause would finish the 0.1 s move if paused time counted; x stays at 5, and the
    // 0.05 s stepped after resume brings it to 10.
    stepFrames(5, 0.05f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5.0f);
    n->resume();
    stepFrames(1, 0.05f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
}

TEST_F(ActionManagerTest, NodesAndActionsStepInTheOrderTheyWereAdded) {
    std::vector<std::string> log;
    auto a = addNode(), b = addNode();
    auto say = [&log](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    // b gets an action first, so it is stepped first although a was added to the scene earlier,
    // and b2 runs right after b1 because a node's actions are stepped together.
    b->runAction(say("b1"));
    a->runAction(say("a1"));
    b->runAction(say("b2"));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "a1"}));
}

TEST_F(ActionManagerTest, ActionsAddedByACallbackCountAtOnceButStepNextFrame) {
    auto a = addNode(), b = addNode();
    b->setPosition(0, 0);
    a->setPosition(0, 0);
    int countedInside = -1;
    a->runAction(CallFunc::create([&] {
        b->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
        a->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
        countedInside = b->getNumberOfRunningActions();
    }));
    stepFrames(1, 0.05f);
    EXPECT_EQ(countedInside, 1);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0.0f);  // b comes later in the frame, still waits
    stepFrames(1, 0.05f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 5.0f);
}

TEST_F(ActionManagerTest, CallbackMayRemoveItsOwnNode) {
    auto n = addNode();
    // The callback reaches the node through a weak pointer; a shared one held inside the node's
    // own action would keep it alive after removal.
    std::weak_ptr<Node> weak = n;
    bool after = false;
    n->runAction(Sequence::make(DelayTime::create(0.05f),
                                CallFunc::create([&] { weak.lock()->removeFromParent(); }),
                                CallFunc::create([&] { after = true; })));
    // A second action on the same node, still unstepped when the callback destroys it, has to
    // vanish with the node instead of being stepped.
    n->runAction(MoveBy::create(1, Vec2(1, 1)));
    n.reset();  // only the scene holds it now
    stepFrames(3, 0.05f);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(after);  // removal with cleanup stops the rest of the sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(manager().totalActions(), 0u);
}

TEST_F(ActionManagerTest, RemoveSelfEndsTheNodeAndItsOtherActions) {
    auto n = addNode();
    std::weak_ptr<Node> weak = n;
    n->runAction(Sequence::make(ScaleTo::create(0.1f, 0.5f), RemoveSelf::create()));
    // This one never ends by itself, so a total of zero can only come from the node's removal.
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    n.reset();
    stepFrames(2, 0.05f);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(manager().totalActions(), 0u);
}

TEST_F(ActionManagerTest, CallbackMayRemoveAnotherNodeStillToBeStepped) {
    auto a = addNode();
    auto b = addNode();
    std::weak_ptr<Node> weakB = b;
    int bSteps = 0;
    b->runAction(RepeatForever::create(CallFunc::create([&] { ++bSteps; })));
    a->runAction(CallFunc::create([&] { scene->removeChild(weakB.lock().get()); }));
    // b's entry came first, so it steps once before a removes it.
    b.reset();
    stepFrames(3);
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(bSteps, 1);

    // The same with the order turned round: c acts before d in the frame, so d is gone before its
    // first turn and dSteps stays 0.
    auto c = addNode(), d = addNode();
    std::weak_ptr<Node> weakD = d;
    int dSteps = 0;
    c->runAction(CallFunc::create([&] { scene->removeChild(weakD.lock().get()); }));
    d->runAction(RepeatForever::create(CallFunc::create([&] { ++dSteps; })));
    d.reset();
    stepFrames(3);
    EXPECT_TRUE(weakD.expired());
    EXPECT_EQ(dSteps, 0);
}

TEST_F(ActionManagerTest, CallbackMayStopAndRerunItsOwnAction) {
    auto n = addNode();
    int runs = 0;
    std::shared_ptr<Sequence> loop;
    loop = Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] {
                              ++runs;
                              // Stops the very sequence that is running this callback, then starts
                              // the same object again; runs reaches 3 after two restarts, and the
                              // third pass leaves nothing running.
                              n->stopAllActions();
                              if (runs < 3) n->runAction(loop);
                          }));
    n->runAction(loop);
    stepFrames(10, 0.1f);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    loop.reset();  // the lambda's capture of `loop` is a reference; nothing leaks
}

TEST_F(ActionManagerTest, DestroyedNodeTakesItsWaitingActionsAlong) {
    {
        // This node never enters the scene, so it is its destruction that clears the two delays;
        // the frames stepped afterwards must find nothing of it.
        auto n = Node::create();
        n->runAction(DelayTime::create(1));
        n->runAction(DelayTime::create(2));
        EXPECT_EQ(manager().totalActions(), 2u);
    }
    EXPECT_EQ(manager().totalActions(), 0u);
    stepFrames(2);
}

TEST_F(ActionManagerTest, RemoveAllActionsClearsEveryNode) {
    auto a = addNode(), b = addNode();
    a->runAction(DelayTime::create(1));
    b->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    manager().removeAllActions();
    EXPECT_EQ(manager().totalActions(), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0);
    stepFrames(1);
}

}  // namespace
