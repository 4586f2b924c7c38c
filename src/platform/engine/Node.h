#pragma once
// Node: the scene-graph element. Children are owned by their parent (shared_ptr); other
// references to a node are plain non-owning pointers that their holder must clear when the
// node leaves the graph. Create nodes through the static create functions (they use
// make_shared, which shared_from_this and the action/timer bookkeeping rely on).
//
// Sections: transform and look, tree, coordinate conversion, actions, timers, lifecycle,
// drawing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

class Action;
class RenderQueue;

class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- transform and look -------------------------------------------------------
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Relative to the content size; (0.5, 0.5) is the centre. Nodes default to (0, 0),
    // sprites and labels to (0.5, 0.5).
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Opacity after multiplying by cascading ancestors.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    // Cascading is on by default for both: a parent's opacity and colour tint its children.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Draw and touch order among siblings: lower z first; equal z keep the order of adding.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    // Content rectangle in the parent's coordinates (axis-aligned hull when rotated).
    Rect getBoundingBox() const;

    // --- tree ---------------------------------------------------------------------
    static constexpr int kInvalidTag = -1;
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int z);
    void addChild(std::shared_ptr<Node> child, int z, int tag);
    void addChild(std::shared_ptr<Node> child, int z, const std::string& name);
    // With cleanup, the removed subtree's actions and timers are stopped. Removing a node
    // from inside its own action or timer callback is safe.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in draw order (z, then order of adding).
    const std::vector<std::shared_ptr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    std::shared_ptr<Node> shared() { return shared_from_this(); }

    // --- coordinates --------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    // World point relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;

    // --- actions ------------------------------------------------------------------
    // Runs `action` on this node; it starts stepping with the next scheduler update while
    // the node is running (in the running scene), and is held until the node enters.
    // Returns the running action (owned by the action manager).
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions not yet done, including ones waiting for the node to enter.
    int getNumberOfRunningActions() const;
    int getNumberOfRunningActionsByTag(int tag) const;

    // --- timers -------------------------------------------------------------------
    // A keyed repeating callback: first call after `delay` (0: after `interval`), then every
    // `interval`; `repeat` extra calls after the first (kRepeatForever: no end). A key that is
    // already scheduled on this node gets its interval updated instead.
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame, before timers and actions of later nodes.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // --- lifecycle ----------------------------------------------------------------
    // Called when the node becomes part of the running scene and when it leaves it.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Pauses this node's actions, timers and touch listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- drawing ------------------------------------------------------------------
    // Visits this subtree in draw order and appends draw commands to `queue`.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld, bool parentDirty);
    // Walks this subtree in draw order as visit does, without drawing: touches follow the
    // order of the last walk, so a run that draws nothing (headless) still walks.
    void visitInDrawOrder();
    // Appends this node's own commands; `toWorld` maps content coordinates to world.
    virtual void draw(RenderQueue& queue, const AffineTransform& toWorld);
    // Order of arrival among siblings; stable sort key after z.
    uint64_t arrivalOrder() const { return arrival_; }
    // Global draw order index assigned by the last visit (front-most has the highest);
    // touch dispatch serves higher first.
    uint64_t lastVisitOrder() const { return visitOrder_; }

protected:
    virtual void onChildrenChanged() {}
    void sortChildrenIfNeeded() const;

private:
    void setParent(Node* p) { parent_ = p; }
    // Stops the actions and timers of this node and its descendants.
    void cleanupSubtree();
    void markTransformDirty() { transformDirty_ = true; }
    friend class Director;

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true, cascadeColor_ = true;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = false;
    int z_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Size contentSize_;
    Node* parent_ = nullptr;
    mutable std::vector<std::shared_ptr<Node>> children_;
    mutable bool childrenDirty_ = false;
    uint64_t arrival_ = 0;
    uint64_t visitOrder_ = 0;
    bool transitionFinished_ = false;
    mutable AffineTransform toParent_;
    mutable bool transformDirty_ = true;
    // Monotonic across all nodes: arrival stamps and the visit order of the last frames.
    static uint64_t s_arrivalCounter;
    static uint64_t s_visitCounter;
};

}  // namespace engine
