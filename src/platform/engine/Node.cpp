/*
 * Keeps the scene tree: a node shares ownership of its children and points back at its parent with
 * a plain pointer. Setters record values and mark the transform or the child order as dirty; the
 * matrix and the sort are worked out when next needed. Enter and exit calls spread from a node to
 * its children, and adding to or removing from a running parent triggers them for the child
 * concerned. Actions and timers are held by the Director's managers under the node's address, so
 * they must be dropped before the node dies. Drawing walks the tree in z order, with the node
 * itself between its negative children and the rest.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderQueue.h"

namespace engine {

// Numbers nodes as they are added, across all parents, to settle the order of siblings with equal
// z.
uint64_t Node::s_arrivalCounter = 0;
// Source of visitOrder_: a node with a higher number was reached later in the draw order.
uint64_t Node::s_visitCounter = 0;

namespace {

// Children are walked over a copy wherever user code runs, because onEnter/onExit
// overrides may add or remove siblings.
std::vector<std::shared_ptr<Node>> snapshot(const std::vector<std::shared_ptr<Node>>& children) {
    return children;
}

}  // namespace

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node if something else shares it, so its parent pointer must not be
    // left dangling.
    for (const auto& child : children_) child->setParent(nullptr);
    // During static destruction the managers may already be gone; they hold nothing then.
    if (Director* director = Director::instanceIfAlive()) {
        director->getActionManager().removeAllActionsFromTarget(this);
        director->getScheduler().unscheduleAllForTarget(this);
        director->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

// --- transform and look -------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float s) { setScale(s, scaleY_); }

void Node::setScaleY(float s) { setScale(scaleX_, s); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    // The walk stops at the first ancestor that does not cascade, which also shuts out everything
    // above it. Opacity 200 under a cascading parent at 128 gives 200 * 128 / 255 = 100.4,
    // returned as 100.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o *= p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(o));
}

void Node::setColor(Color3B color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    // Same walk as for opacity, one product per channel. The products stay in float until the end,
    // so rounding happens once and does not add up over deep trees.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r *= p->color_.r / 255.0f;
        g *= p->color_.g / 255.0f;
        b *= p->color_.b / 255.0f;
    }
    return {static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
            static_cast<uint8_t>(std::lround(b))};
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // The parent sorts at its next ordered access, so changing many z values in a row costs one
    // sort.
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
}

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    // The box is in the parent's space and encloses all four transformed corners, since after a
    // rotation any of them may be the outermost. A 100x50 node turned by 90 degrees gives a box 50
    // wide and 100 high.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({contentSize_.width, contentSize_.height}),
                             t.apply({0, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- tree ---------------------------------------------------------------------------

void Node::addChild(std::shared_ptr<Node> child) {
    if (!child) return;
    // The z is read before the move, because the order in which arguments are evaluated is not
    // fixed and an emptied pointer could not be read.
    const int z = child->z_;
    addChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
    if (!child) return;
    if (child.get() == this || child->parent_) {
        ENGINE_LOG_ERROR("addChild: the node already has a parent; not added");
        return;
    }
    // The child has no parent here, but it may still be the root of the tree this node is in.
    // Adding it would close a loop in which ancestor walks never end and the nodes keep each other
    // alive.
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == child.get()) {
            ENGINE_LOG_ERROR("addChild: a node cannot become its own descendant; not added");
            return;
        }
    }
    child->z_ = z;
    // A fresh number on each add puts a node that is removed and added again after its siblings of
    // equal z.
    child->arrival_ = ++s_arrivalCounter;
    child->setParent(this);
    // The vector takes a copy; the local pointer keeps the child alive through the calls below,
    // even if its onEnter removes it again.
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that is not running, the child is entered later, together with the parent.
    // The transition call is made here only if the parent has already had its own.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    onChildrenChanged();
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    if (!child) return;
    // Set before the node is added, so that the child's onEnter already sees its tag.
    child->tag_ = tag;
    addChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int z, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(std::move(child), z);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Keeps the child alive until it is fully detached, even when this was its last owner.
    std::shared_ptr<Node> keep = *it;
    // The exit calls run while the child is still attached, so overrides can still reach the
    // parent.
    if (keep->running_) {
        keep->onExitTransitionDidStart();
        keep->onExit();
    }
    // Without cleanup the actions and timers stay registered, which suits a node that will be
    // added again.
    if (cleanup) keep->cleanupSubtree();
    // The callbacks above may have moved things around; look again.
    it = std::find(children_.begin(), children_.end(), keep);
    if (it == children_.end()) return;
    children_.erase(it);
    keep->setParent(nullptr);
    onChildrenChanged();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Works in two passes: every child first gets its exit calls while its siblings are still
    // attached, then the children are detached. A child added by one of those calls is not in the
    // copy and stays in the tree.
    auto removed = snapshot(children_);
    for (const auto& child : removed) {
        if (child->parent_ != this) continue;
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanupSubtree();
    }
    for (const auto& child : removed) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) continue;
        children_.erase(it);
        child->setParent(nullptr);
    }
    onChildrenChanged();
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes duplicates predictable: the match with the lowest z wins, and among
    // equals the one added first. Only direct children are searched.
    sortChildrenIfNeeded();
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

const std::vector<std::shared_ptr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live vector, so adding or removing children while looping over it invalidates
    // the loop.
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in order, so the arrival number decides. Children
    // with (z, arrival) of (0, 5), (-1, 9) and (0, 2) end up as (-1, 9), (0, 2), (0, 5).
    std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// --- coordinates --------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    const double rad = rotation_ * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(rad));
    const auto sn = static_cast<float>(std::sin(rad));
    // Clockwise rotation with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    AffineTransform t;
    // A turn of 90 degrees at scale 1 gives a = 0, b = -1, c = 1, d = 0, which takes (1, 0) to (0,
    // -1): clockwise.
    t.a = scaleX_ * cs;
    t.b = -scaleX_ * sn;
    t.c = scaleY_ * sn;
    t.d = scaleY_ * cs;
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // The shift is chosen so that the anchor point lands on position_. For a 100x40 node with
    // anchor (0.5, 0.5) at (200, 100), unscaled and unrotated, it is (200 - 50, 100 - 20) = (150,
    // 80), the place of the lower-left corner.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    toParent_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent's matrix goes on the left, so a point passes through the innermost transform
    // first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getNodeToWorldTransform().inverse().apply(world); }

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    // Measures from the anchor point instead of the lower-left corner: in a 100x40 node with a
    // centred anchor, the node-space point (50, 20) becomes (0, 0).
    return convertToNodeSpace(world) - Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

// --- actions ------------------------------------------------------------------------

Action* Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    return Director::getInstance().getActionManager().addAction(std::move(action), this);
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().numberOfRunningActions(this);
}

int Node::getNumberOfRunningActionsByTag(int tag) const {
    return Director::getInstance().getActionManager().numberOfRunningActionsByTag(this, tag);
}

// --- timers -------------------------------------------------------------------------

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Interval and repeat are both 0, so the wait is carried by delay alone.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() { Director::getInstance().getScheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

void Node::update(float) {}

// --- lifecycle ----------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so that a child added by one of the calls below is entered by addChild
    // at once. The tests in the loop skip a child that such a call has removed, or has removed and
    // added again.
    running_ = true;
    for (const auto& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    for (const auto& child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const auto& child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared before the walk, so that a child added during the exit calls is not entered into a
    // scene that is being left.
    running_ = false;
    transitionFinished_ = false;
    for (const auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
}

// Only this node's own flag changes; the children's flags are left alone.
void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

void Node::cleanupSubtree() {
    Director& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    // Goes through the whole subtree, because each node's actions and timers are registered under
    // its own address.
    for (const auto& child : snapshot(children_)) child->cleanupSubtree();
}

// --- drawing ------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!visible_) return;
    // Must be read before getNodeToParentTransform(), which clears the flag. A moved node passes
    // dirty on to its whole subtree, since the world transforms below it change too.
    const bool dirty = parentDirty || transformDirty_;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    sortChildrenIfNeeded();
    size_t i = 0;
    // Quads the children held back (particles) come out before the next z-order starts.
    auto visitChild = [&](size_t k) {
        if (k > 0 && children_[k]->z_ != children_[k - 1]->z_) queue.flushDeferred(this);
        children_[k]->visit(queue, toWorld, dirty);
    };
    // Children at z -1, 0 and 2 come out as -1, this node, 0, 2. The index carries on into the
    // second loop, so each child is visited once.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(i);
    // Brings out what the negative children held back, so that it lies beneath this node's own
    // drawing.
    queue.flushDeferred(this);
    visitOrder_ = ++s_visitCounter;
    draw(queue, toWorld);
    for (; i < children_.size(); ++i) visitChild(i);
    queue.flushDeferred(this);
}

void Node::visitInDrawOrder() {
    // A hidden node hides its subtree as well, and all of it keeps the visit numbers from the last
    // walk that reached it.
    if (!visible_) return;
    sortChildrenIfNeeded();
    size_t i = 0;
    // Follows the same order as visit() but draws nothing and only renews the visit numbers. The
    // two walks have to stay in step, or the numbers would no longer match what is on screen.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visitInDrawOrder();
    visitOrder_ = ++s_visitCounter;
    for (; i < children_.size(); ++i) children_[i]->visitInDrawOrder();
}

void Node::draw(RenderQueue&, const AffineTransform&) {}

}  // namespace engine
