/*
 * Tests the scene tree node: child order, drawing order, transforms, cascading opacity and colour,
 * and the ties between a node and its timers, actions and listeners. Probe nodes write draw,
 * enter, finish and exit calls into one log, so the order of calls across a tree can be compared
 * as a list. Tests that need time to pass run a scene and step the Director by single frames. The
 * Director is shared, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records draws and lifecycle calls into a shared log.
class Probe : public Node {
public:
    // The log is borrowed, not owned, and must outlive the probe.
    Probe(std::string name, std::vector<std::string>* log) : log_(log) { setName(std::move(name)); }
    static std::shared_ptr<Probe> make(std::string name, std::vector<std::string>* log) {
        return std::make_shared<Probe>(std::move(name), log);
    }
    void draw(RenderQueue&, const AffineTransform&) override { log_->push_back("draw " + getName()); }
    // Logged before the base call, which passes the event on to the children. That puts a parent
    // ahead of its children in the log, and the expected lists rely on it.
    void onEnter() override {
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("finish " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }

private:
    std::vector<std::string>* log_;
};

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (const auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

// Rotation goes through rounded sines and cosines, so points are compared within a thousandth of a
// unit.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
    // A running scene to hang nodes on.
    std::shared_ptr<Scene> runScene() {
        // The Director holds the running scene, so nodes added to it receive frames from mainLoop
        // until they are removed or the Director is reset.
        auto scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        return scene;
    }
    std::vector<std::string> log_;
};

TEST_F(NodeTest, ChildrenSortByZThenOrderOfAdding) {
    auto parent = Node::create();
    auto add = [&](const char* name, int z) {
        auto n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    add("a", 1);
    add("b", 0);
    auto c = add("c", 1);
    add("d", -1);
    add("e", 0);
    // Sorted by z first: d has -1, b and e have 0, a and c have 1. Equal values keep the order in
    // which they were added.
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    c->setLocalZOrder(-5);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "d", "b", "e", "a"}));
    // Back to z 1: it keeps its place of arrival among the z 1 children.
    c->setLocalZOrder(1);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsInvisible) {
    auto root = Probe::make("root", &log_);
    auto back = Probe::make("back", &log_);
    auto front = Probe::make("front", &log_);
    auto hidden = Probe::make("hidden", &log_);
    auto underHidden = Probe::make("underHidden", &log_);
    root->addChild(front, 2);
    root->addChild(back, -1);
    root->addChild(hidden, 1);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    RenderQueue q;
    // The tree is visited directly, without a scene, so the log holds draws only.
    root->visit(q, AffineTransform::identity(), true);
    EXPECT_EQ(log_, (std::vector<std::string>{"draw back", "draw root", "draw front"}));
    // The visit order follows the drawing order: a node drawn later gets a higher number.
    EXPECT_LT(back->lastVisitOrder(), root->lastVisitOrder());
    EXPECT_LT(root->lastVisitOrder(), front->lastVisitOrder());
    // Hiding a node skips its whole subtree: underHidden is visible itself but is missing from the
    // log. The hidden node's number stays 0, as it was never visited.
    EXPECT_EQ(hidden->lastVisitOrder(), 0u);
}

TEST_F(NodeTest, TransformsMapPointsBothWays) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        Vec2 local, world;
    };
    // A local point is taken relative to the anchor, scaled, rotated and then moved to the
    // position. In "anchor and scale" the anchor lies at (10, 5), so (0, 0) becomes (-10, -5),
    // then (-20, -10), and lands on (80, 40). In "rotation clockwise" (20, 5) is (10, 0) from the
    // anchor, turns into (0, -10) and lands on (100, 40).
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, {0, 0}, 1, 1, 0, {1, 2}, {11, 22}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, {0, 0}, {90, 45}},
        {"anchor and scale", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 2, 0, {0, 0}, {80, 40}},
        {"uneven scale", {0, 0}, {0, 0}, {0, 0}, 2, -1, 0, {3, 4}, {6, -4}},
        // 90 degrees clockwise turns +x into -y.
        {"rotation clockwise", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 90, {20, 5}, {100, 40}},
        {"rotation of +y", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, {0, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        // The way back must undo the same steps, so each case also checks the inverse, including
        // the one with a negative scale.
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

TEST_F(NodeTest, NestedTransformsCompose) {
    auto parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(2);
    auto child = Node::create();
    child->setPosition(5, 5);
    parent->addChild(child);
    // The child's offset comes first, then the parent's scale and position: (1, 0) + (5, 5) = (6,
    // 5), doubled is (12, 10), plus (10, 10) gives (22, 20).
    expectNear(child->convertToWorldSpace({1, 0}), {22, 20});
    expectNear(child->convertToNodeSpace({22, 20}), {1, 0});
    // Changing the parent after a first use must not leave a stale transform behind.
    parent->setPosition(0, 0);
    expectNear(child->convertToWorldSpace({1, 0}), {12, 10});

    auto sprite = Node::create();
    sprite->setContentSize({40, 20});
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(100, 100);
    // Measured from the anchor point instead of the lower left corner; a plain convertToNodeSpace
    // would give (30, 10) here.
    expectNear(sprite->convertToNodeSpaceAR({110, 100}), {10, 0});
}

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    auto n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // The centre anchor puts the corner half a size away: 100 - 20 = 80 and 100 - 10 = 90.
    EXPECT_EQ(n->getBoundingBox(), Rect(80, 90, 40, 20));
    n->setScale(0.5f);
    EXPECT_EQ(n->getBoundingBox(), Rect(90, 95, 20, 10));
    // A quarter turn swaps the sides of the 20 x 10 box, so it now spans 95 to 105 across and 90
    // to 110 up. That is why (100, 109) lies inside and (106, 100) outside.
    n->setRotation(90);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.minX(), 95, 1e-3f);
    EXPECT_NEAR(r.minY(), 90, 1e-3f);
    EXPECT_NEAR(r.size.width, 10, 1e-3f);
    EXPECT_NEAR(r.size.height, 20, 1e-3f);
    EXPECT_TRUE(r.containsPoint({100, 109}));
    EXPECT_FALSE(r.containsPoint({106, 100}));
}

TEST_F(NodeTest, OpacityAndColourCascadeUnlessSwitchedOff) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Parent and child values multiply as fractions of 255. The child's opacity is a full 255, so
    // it shows the parent's 128; red is 128 * 255 / 255 = 128 and green is 255 * 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    // With cascading off on the parent, the child shows its own values again; the switch belongs
    // to the parent, not the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, FindAndRemoveChildren) {
    auto parent = Node::create();
    auto a = Node::create();
    parent->addChild(a, 0, 7);
    auto b = Node::create();
    parent->addChild(b, 0, std::string("bee"));
    EXPECT_EQ(parent->getChildByTag(7), a.get());
    EXPECT_EQ(parent->getChildByName("bee"), b.get());
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(7);
    // The test still holds the node, so removal only clears its parent link and it can be added
    // again below.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeChildByName("bee");
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // A node with a parent cannot be added elsewhere; the tree stays as it was.
    auto other = Node::create();
    parent->addChild(a);
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // The top node has no parent of its own, so the rule against a second parent cannot refuse
    // this one; the loop itself has to be noticed.
    a->addChild(parent);  // a cycle
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    auto scene = Scene::create();
    auto layer = Probe::make("layer", &log_);
    auto leaf = Probe::make("leaf", &log_);
    layer->addChild(leaf);
    scene->addChild(layer);
    // Building a tree off stage sends no events; they start when the scene runs.
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(leaf->isRunning());
    Director::getInstance().runWithScene(scene);
    EXPECT_TRUE(leaf->isRunning());
    // The whole subtree enters before any node is told that the transition is finished.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter layer", "enter leaf", "finish layer", "finish leaf"}));

    log_.clear();
    auto late = Probe::make("late", &log_);
    // The layer is already on stage, so a node added to it gets both events at once instead of
    // waiting for a frame.
    layer->addChild(late);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(log_, (std::vector<std::string>{"enter late", "finish late"}));

    log_.clear();
    layer->removeFromParent();
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_FALSE(late->isRunning());
    // Exit goes from parent to children too, with the children in their order of adding.
    EXPECT_EQ(log_, (std::vector<std::string>{"exit layer", "exit leaf", "exit late"}));
}

TEST_F(NodeTest, RemovingItselfFromATimerCallbackIsSafe) {
    auto scene = runScene();
    std::weak_ptr<Node> watch;
    int calls = 0;
    {
        auto n = Node::create();
        watch = n;
        scene->addChild(n);
        // The callback takes a bare pointer on purpose. A shared_ptr stored in the node's own
        // timer would keep the node alive, and the weak pointer could not show its end.
        Node* raw = n.get();
        raw->schedule(
            [raw, &calls](float) {
                raw->removeFromParent();
                ++calls;
                raw->setTag(5);  // still alive until the callback returns
            },
            0.0f, "bye");
    }
    // An interval of 0 fires on each frame, so one frame is enough for the call. The second frame
    // below shows that the timer went with the node.
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, RemovingItselfFromAnActionCallbackIsSafe) {
    auto scene = runScene();
    std::weak_ptr<Node> watch;
    {
        auto n = Node::create();
        watch = n;
        scene->addChild(n);
        Node* raw = n.get();
        raw->runAction(
            Sequence::create({DelayTime::create(0.05f), CallFunc::create([raw] { raw->removeFromParent(); }),
                              MoveBy::create(1, {10, 0})}));
    }
    // A delay of 0.05 s is three frames at 1/60 s; five leave room for rounding.
    for (int i = 0; i < 5; ++i) Director::getInstance().mainLoop(kFrame);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Director::getInstance().getActionManager().totalActions(), 0u);
}

TEST_F(NodeTest, CleanupStopsActionsAndTimersOfTheWholeSubtree) {
    auto scene = runScene();
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    // The action and the timer sit on the child, while the removal below is asked of the parent,
    // so the cleanup has to go down the tree.
    child->runAction(MoveBy::create(1, {100, 0}));
    child->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(ticks, 1);

    parent->removeFromParent(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Going back on stage must not bring the old timer back: the tick count stays at 1.
    scene->addChild(parent);
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForLater) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    Director::getInstance().mainLoop(kFrame);
    const float x = n->getPositionX();
    EXPECT_GT(x, 0);
    // Without cleanup the action stays attached but gets no time while the node is off stage, and
    // it goes on from the same place when the node returns.
    n->removeFromParent(false);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    Director::getInstance().mainLoop(kFrame);
    // An exact comparison is right here, because no step may have touched the position.
    EXPECT_EQ(n->getPositionX(), x);  // off stage: waits
    scene->addChild(n);
    Director::getInstance().mainLoop(kFrame);
    EXPECT_GT(n->getPositionX(), x);
}

TEST_F(NodeTest, PausedNodeHoldsItsActions) {
    auto scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    // Pausing holds back only this node's actions; the scene keeps running and the frame still
    // passes.
    n->pause();
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(n->getPositionX(), 0);
    n->resume();
    Director::getInstance().mainLoop(kFrame);
    EXPECT_GT(n->getPositionX(), 0);
}

TEST_F(NodeTest, DestroyedNodeTakesItsListenersActionsAndTimers) {
    auto& director = Director::getInstance();
    {
        auto n = Node::create();
        // The node never joins a scene, so no exit or removal can do the clearing. Its destruction
        // alone must take the listener, the action and the timer out of the shared managers.
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(
            EventListenerTouchOneByOne::create(), n.get());
        n->runAction(MoveBy::create(1, {1, 0}));
        n->schedule([](float) {}, 0.1f, "t");
        EXPECT_EQ(director.getEventDispatcher().listenerCount(), 1u);
    }
    EXPECT_EQ(director.getEventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(director.getActionManager().totalActions(), 0u);
    EXPECT_EQ(director.getScheduler().timerCount(), 0u);
}

}  // namespace
}  // namespace engine
