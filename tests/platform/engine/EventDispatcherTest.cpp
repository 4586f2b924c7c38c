/*
 * Feeds touches and keys straight into the Director's EventDispatcher and checks which listeners
 * hear them, and in what order. Handlers append strings to a shared log that each test compares as
 * a whole, so an extra or misplaced call fails as surely as a lost one. A touch's began is offered
 * down the order, and a listener that returns true claims it and hears what follows for that id.
 * Tests build their nodes, register listeners and call frame() before sending input, because node
 * listeners are ordered by what was drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// The Director, and the dispatcher reached through it, is one instance for the whole process, so
// it is reset on both sides of a test to keep listeners and touches from leaking into the next
// one.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override { Director::getInstance().reset(); }

    EventDispatcher& events() { return Director::getInstance().getEventDispatcher(); }
    // Draws a frame, which fixes the front-to-back order of the nodes.
    void frame() { Director::getInstance().mainLoop(1.0f / 60.0f); }

    // Builds a logging listener. `claim` is what began returns, and `swallow` keeps a claimed
    // touch from the listeners behind. With a null node nothing is registered, which leaves the
    // caller to add it with a fixed priority. No cancel handler is set.
    std::shared_ptr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claim = true,
                                                       bool swallow = false) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value, as the parameters are gone by the time a touch
        // arrives.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log_.push_back("began " + name);
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back("moved " + name); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back("ended " + name); };
        if (node) events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    std::shared_ptr<Node> child(Node* parent, int z) {
        auto n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    std::shared_ptr<Scene> scene_;
    Log log_;
};

TEST_F(EventDispatcherTest, TouchesGoFrontToBackWithFixedPrioritiesAround) {
    auto low = child(scene_.get(), 0);
    auto high = child(scene_.get(), 2);
    auto mid = child(scene_.get(), 1);
    auto onTop = child(low.get(), 0);      // drawn after its parent
    auto beneath = child(high.get(), -1);  // drawn before its parent
    listen(low.get(), "low");
    listen(high.get(), "high");
    listen(mid.get(), "mid");
    listen(onTop.get(), "onTop");
    listen(beneath.get(), "beneath");
    // Added out of order, 2 before 1, so that the priority and not the order of registration must
    // decide.
    events().addEventListenerWithFixedPriority(listen(nullptr, "after2"), 2);
    events().addEventListenerWithFixedPriority(listen(nullptr, "after1"), 1);
    events().addEventListenerWithFixedPriority(listen(nullptr, "first"), -1);
    frame();
    events().touchBegan(0, {10, 10});
    // The nodes are drawn low, onTop, mid, beneath, high, and touches run through that backwards.
    // Negative priorities come before the nodes, positive ones after them in rising order. Nobody
    // swallows, so all eight hear it.
    EXPECT_EQ(log_, (Log{"began first", "began high", "began beneath", "began mid", "began onTop",
                         "began low", "began after1", "began after2"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersHearMovedAndEnded) {
    auto back = child(scene_.get(), 0);
    auto front = child(scene_.get(), 1);
    listen(back.get(), "back", true);
    // Declines the touch: it hears began, but neither moved nor ended.
    listen(front.get(), "front", false);
    frame();
    events().touchBegan(0, {1, 1});
    events().touchMoved(0, {2, 2});
    events().touchEnded(0, {3, 3});
    EXPECT_EQ(log_, (Log{"began front", "began back", "moved back", "ended back"}));

    // After the end the touch is gone: a stray move reaches nobody.
    log_.clear();
    events().touchMoved(0, {4, 4});
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventDispatcherTest, SwallowingStopsTheBeganOnly) {
    auto back = child(scene_.get(), 0);
    auto middle = child(scene_.get(), 1);
    auto front = child(scene_.get(), 2);
    listen(back.get(), "back");
    listen(middle.get(), "middle", true, true);
    listen(front.get(), "front", true, false);
    frame();
    events().touchBegan(0, {1, 1});
    events().touchEnded(0, {1, 1});
    // Front claims without swallowing, so middle is asked too; middle swallows, so back is not.
    // Both claimers still hear the end.
    EXPECT_EQ(log_, (Log{"began front", "began middle", "ended front", "ended middle"}));

    // A swallowing listener that declines lets the touch through.
    log_.clear();
    auto l = listen(nullptr, "decliner", false, true);
    // Priority -1 puts it ahead of the nodes. Its swallow flag has no effect, because it does not
    // claim the touch.
    events().addEventListenerWithFixedPriority(l, -1);
    events().touchBegan(1, {1, 1});
    EXPECT_EQ(log_, (Log{"began decliner", "began front", "began middle"}));
}

TEST_F(EventDispatcherTest, TouchKeepsItsLocationHistory) {
    auto n = child(scene_.get(), 0);
    std::vector<Vec2> seen;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    events().addEventListenerWithSceneGraphPriority(l, n.get());
    frame();
    events().touchBegan(3, {10, 20});
    events().touchMoved(3, {15, 20});
    events().touchMoved(3, {15, 60});
    // Three points a move. The start stays at (10, 20), and the previous location is that of the
    // event before: (10, 20) for the first move, (15, 20) for the second.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {10, 20}, {15, 20}, {10, 20}, {15, 20}, {15, 60}}));
}

TEST_F(EventDispatcherTest, HiddenOffStageAndPausedNodesAreSkipped) {
    auto shown = child(scene_.get(), 0);
    auto hidden = child(scene_.get(), 1);
    auto hiddenParent = child(scene_.get(), 2);
    auto underHidden = child(hiddenParent.get(), 0);
    auto paused = child(scene_.get(), 3);
    auto offStage = Node::create();
    listen(shown.get(), "shown");
    listen(hidden.get(), "hidden");
    listen(underHidden.get(), "underHidden");
    listen(paused.get(), "paused");
    listen(offStage.get(), "offStage");
    // A second listener on the visible node, which shows that the enabled flag belongs to the
    // listener and not to its node.
    auto disabled = listen(shown.get(), "disabled");
    disabled->setEnabled(false);
    frame();
    // Changed after the frame, so these nodes already have a place in the drawn order and must be
    // skipped at delivery.
    hidden->setVisible(false);
    hiddenParent->setVisible(false);
    paused->pause();
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(log_, (Log{"began shown"}));
}

TEST_F(EventDispatcherTest, ClaimerThatLeavesTheStageHearsNoMore) {
    auto n = child(scene_.get(), 0);
    listen(n.get(), "n");
    frame();
    events().touchBegan(0, {1, 1});
    // The touch is claimed by now; leaving the stage must cost the node its ended call.
    n->removeFromParent();
    events().touchEnded(0, {1, 1});
    EXPECT_EQ(log_, (Log{"began n"}));
}

TEST_F(EventDispatcherTest, SwitchedOffDeliveryDropsEverything) {
    auto n = child(scene_.get(), 0);
    listen(n.get(), "n");
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode, Event*) { log_.push_back("key"); };
    events().addEventListenerWithSceneGraphPriority(keys, n.get());
    frame();

    events().setEnabled(false);
    events().touchBegan(0, {1, 1});
    events().keyReleased(KeyCode::Back);
    events().setEnabled(true);
    // The began was dropped while delivery was off, so nobody claimed this touch and switching on
    // again does not revive it.
    events().touchMoved(0, {1, 1});
    events().touchEnded(0, {1, 1});
    EXPECT_TRUE(log_.empty());

    // A touch claimed before the switch goes off loses its moved and ended calls too.
    events().touchBegan(1, {1, 1});
    events().setEnabled(false);
    events().touchMoved(1, {2, 2});
    // Calls no handler, yet must still close the touch; otherwise the move below would reach n.
    events().touchEnded(1, {2, 2});
    events().setEnabled(true);
    events().touchMoved(1, {3, 3});  // the end was seen (and dropped): the touch is over
    EXPECT_EQ(log_, (Log{"began n"}));
}

TEST_F(EventDispatcherTest, KeysGoFrontToBackAndStopPropagationEndsThem) {
    auto back = child(scene_.get(), 0);
    auto front = child(scene_.get(), 1);
    auto keyListener = [this](const std::string& name, bool stop) {
        auto l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name, stop](KeyCode k, Event* e) {
            // Escape and Backspace count as back keys, Space does not.
            log_.push_back(name + (isBackKey(k) ? " back" : " other"));
            if (stop) e->stopPropagation();
        };
        return l;
    };
    events().addEventListenerWithSceneGraphPriority(keyListener("back", false), back.get());
    events().addEventListenerWithSceneGraphPriority(keyListener("front", false), front.get());
    frame();
    events().keyPressed(KeyCode::Escape);  // no pressed handlers
    events().keyReleased(KeyCode::Escape);
    events().keyReleased(KeyCode::Space);
    EXPECT_EQ(log_, (Log{"front back", "back back", "front other", "back other"}));

    log_.clear();
    auto stopper = child(scene_.get(), 2);
    events().addEventListenerWithSceneGraphPriority(keyListener("stopper", true), stopper.get());
    // Another frame, so that the new node takes its place in front before the key is sent.
    frame();
    events().keyReleased(KeyCode::Backspace);
    EXPECT_EQ(log_, (Log{"stopper back"}));
}

TEST_F(EventDispatcherTest, ListenersChangedDuringDeliveryAreHandledSafely) {
    auto back = child(scene_.get(), 0);
    auto front = child(scene_.get(), 1);
    auto backListener = listen(back.get(), "back");
    std::shared_ptr<EventListenerTouchOneByOne> added;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("began front");
        // Back stands later in the delivery now under way, so it must be passed over although it
        // was registered when the touch began.
        events().removeEventListener(backListener.get());
        added = listen(front.get(), "added");  // first hears the next touch
        return false;
    };
    events().addEventListenerWithSceneGraphPriority(l, front.get());
    frame();
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(log_, (Log{"began front"}));
    // What remains is the front listener and the one added during the delivery.
    EXPECT_EQ(events().listenerCount(), 2u);
}

TEST_F(EventDispatcherTest, NodeRemovingItselfInItsHandlerIsSafe) {
    std::weak_ptr<Node> watch;
    {
        auto n = child(scene_.get(), 0);
        watch = n;
        auto l = EventListenerTouchOneByOne::create();
        // A raw pointer, because a shared_ptr captured in the listener would be one more owner and
        // could keep the node from expiring.
        Node* raw = n.get();
        l->onTouchBegan = [raw, this](Touch*, Event*) {
            // The local shared_ptr is out of scope by now, so this takes the node from its parent.
            // The delivery itself must keep it alive until the handler returns.
            raw->removeFromParent();
            log_.push_back(raw->isRunning() ? "running" : "gone");  // still alive here
            return true;
        };
        events().addEventListenerWithSceneGraphPriority(l, raw);
    }
    frame();
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(log_, (Log{"gone"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(events().listenerCount(), 0u);
    events().touchEnded(0, {1, 1});  // its claimer is gone
}

TEST_F(EventDispatcherTest, CancelledTouchEndsWhereNoCancelHandlerIsSet) {
    auto a = child(scene_.get(), 0);
    auto b = child(scene_.get(), 1);
    listen(a.get(), "a");
    auto l = listen(b.get(), "b");
    // Set after registering, which works because the handlers are looked up when the event comes.
    l->onTouchCancelled = [this](Touch*, Event*) { log_.push_back("cancelled b"); };
    frame();
    events().touchBegan(0, {1, 1});
    events().touchCancelled(0, {1, 1});
    // Listener a has no cancel handler, so its ended is called instead and it still learns that
    // the touch is over.
    EXPECT_EQ(log_, (Log{"began b", "began a", "cancelled b", "ended a"}));

    // A began for an id whose end never came closes the old touch first.
    log_.clear();
    events().touchBegan(0, {1, 1});
    events().touchBegan(0, {2, 2});
    // The second began reuses id 0, so the first touch is cancelled for both claimers before the
    // new one is offered.
    EXPECT_EQ(log_, (Log{"began b", "began a", "cancelled b", "ended a", "began b", "began a"}));
}

TEST_F(EventDispatcherTest, ListenerRegistersOnceAndGoesWithItsNode) {
    auto l = EventListenerTouchOneByOne::create();
    {
        auto n = child(scene_.get(), 0);
        events().addEventListenerWithSceneGraphPriority(l, n.get());
        events().addEventListenerWithSceneGraphPriority(l, n.get());
        // Ignored, as l already belongs to n. Had it replaced that registration, the listener
        // would outlive the node and the count below would stay at 1.
        events().addEventListenerWithFixedPriority(l, 1);
        EXPECT_EQ(events().listenerCount(), 1u);
        n->removeFromParent();
    }
    EXPECT_EQ(events().listenerCount(), 0u);
    // The test still holds l, so its link to the node must be cleared rather than left dangling.
    EXPECT_EQ(l->getNode(), nullptr);
    // Removed, it may be registered again.
    events().addEventListenerWithFixedPriority(l, 1);
    EXPECT_EQ(events().listenerCount(), 1u);
}

}  // namespace
}  // namespace engine
