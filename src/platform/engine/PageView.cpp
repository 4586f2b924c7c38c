/*
 * Shows one page at a time by sliding a strip node that holds the pages side by side: page i is in
 * view when the strip's x is -width * i. The touch callbacks set up in the constructor record
 * where finger and strip started, and move the strip once the drag threshold is passed. Release,
 * cancellation and input being switched off all end in settle, which picks a page and hands it to
 * scrollToPage. The callbacks depend on onEnter, which registers the listener and schedules
 * update, the clock behind the flick speed.
 */
#include "platform/engine/PageView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Actions.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace engine {

namespace {

constexpr float kDotSize = 12;
constexpr float kDotSpacing = 24;
constexpr float kIndicatorHeight = 0.1f;  // of the view's height, dot centres
constexpr uint8_t kDotOpacity = 160;      // the dots of the other pages
// Pulling past the first or last page moves the pages this fraction of the finger's travel.
constexpr float kEdgeResistance = 1.0f / 3.0f;
// Lower bound of a gesture's duration for the flick speed (a whole gesture in one frame).
constexpr float kMinGestureTime = 1.0f / 60.0f;
constexpr int kListenerPriority = -1;

}  // namespace

PageView::PageView() {
    strip_ = Node::create();
    addChild(strip_, 0);
    indicator_ = Node::create();
    indicator_->setName("indicator");
    indicator_->setVisible(false);
    addChild(indicator_, 1);

    listener_ = EventListenerTouchOneByOne::create();
    // Never swallows: the buttons on the pages get their touches too.
    listener_->setSwallowTouches(false);
    // Removed in onExit and in the destructor, so `this` outlives every call.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // Refusing an empty view here also keeps pages_.size() - 1 in the move callback from
        // wrapping around.
        if (!touchable() || pages_.empty()) return false;
        const Vec2 p = convertToNodeSpace(t->getLocation());
        const Size s = getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
        // A new touch replaces one still followed (its end may have been dropped while
        // input was off).
        touchId_ = t->getId();
        dragging_ = false;
        dragStartX_ = t->getLocation().x;
        dragTime_ = 0;
        // A touch stops a running turn where it is; the release decides where to go.
        strip_->stopActionByTag(kScrollActionTag);
        // The strip may have been stopped between two pages, so the drag is measured from where it
        // stands and not from the current page's place.
        stripStartX_ = strip_->getPositionX();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        const float dx = t->getLocation().x - dragStartX_;
        if (!dragging_) {
            // Switching touch off blocks only the start of a drag; one already under way goes on
            // following the finger.
            if (std::fabs(dx) <= kDragThreshold || !touchEnabled_) return;
            dragging_ = true;
            // From here on the touch turns pages; no button under it may click.
            cancelButtonPresses(strip_.get());
        }
        const float width = getContentSize().width;
        // The strip's x runs from 0 on the first page down to minX on the last. With three pages
        // of width 300 minX is -600, so a pull to 30 is shown at 10 and one to -660 at -620.
        const float minX = -width * static_cast<float>(pages_.size() - 1), maxX = 0;
        float x = stripStartX_ + dx;
        if (x > maxX) x = maxX + (x - maxX) * kEdgeResistance;
        if (x < minX) x = minX + (x - minX) * kEdgeResistance;
        strip_->setPositionX(x);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        settle(t->getLocation().x);
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        dragging_ = false;  // no turn: back to the current page
        settle(dragStartX_);
    };
}

PageView::~PageView() {
    if (listening_) Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

std::shared_ptr<PageView> PageView::create(Size size) {
    auto view = std::make_shared<PageView>();
    view->setContentSize(size);
    return view;
}

std::shared_ptr<Node> PageView::createPage() const {
    auto page = Node::create();
    page->setContentSize(getContentSize());
    return page;
}

void PageView::addPage(std::shared_ptr<Node> page) {
    if (!page) return;
    // Stored before the move below, which leaves `page` empty.
    pages_.push_back(page);
    strip_->addChild(std::move(page));
    layoutPages();
    updateIndicator();
}

void PageView::layoutPages() {
    const float width = getContentSize().width;
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setPosition(width * static_cast<float>(i), 0);
}

// Unlike scrollToPage, this does not call the turn listener. The running turn is stopped first, or
// it would go on moving the strip after the jump.
void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    strip_->stopActionByTag(kScrollActionTag);
    strip_->setPosition(-getContentSize().width * static_cast<float>(index), 0);
    current_ = index;
    updateIndicator();
}

// The current page changes when the animation starts, so the dots and the turn listener are ahead
// of the strip. Asking for the page already current still moves a displaced strip back, which is
// how a short drag springs back, but does not call the listener.
void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    const bool turned = index != current_;
    current_ = index;
    updateIndicator();
    strip_->stopActionByTag(kScrollActionTag);
    const Vec2 target(-getContentSize().width * static_cast<float>(index), 0);
    if (strip_->getPosition() != target) {
        auto move = MoveTo::create(kTurnDuration, target);
        move->setTag(kScrollActionTag);
        strip_->runAction(move);
    }
    if (turned && onTurn_) {
        // Called through a copy, so a listener that replaces onTurn_ does not destroy the function
        // being run.
        auto fn = onTurn_;
        fn(current_);
    }
}

void PageView::settle(float releaseX) {
    touchId_ = -1;
    int target = current_;
    if (dragging_) {
        const float width = getContentSize().width;
        // Distance of the strip from the current page's resting place. With width 300 on page 1, a
        // strip at -370 gives -70, past the limit of -60, so page 2 is chosen.
        const float offset = strip_->getPositionX() + width * static_cast<float>(current_);
        // Average speed over the whole touch, not the speed at release: 40 units in 0.05 s is 800,
        // enough to turn although the distance alone is not.
        const float speed = (releaseX - dragStartX_) / std::max(dragTime_, kMinGestureTime);
        // Finger to the left (negative offset) shows the next page.
        if (offset < -width * kTurnFraction || speed < -kFlickSpeed)
            target = current_ + 1;
        else if (offset > width * kTurnFraction || speed > kFlickSpeed)
            target = current_ - 1;
    }
    dragging_ = false;
    // The target may be one before the first page or one past the last; scrollToPage clamps it, so
    // the strip returns to the edge page.
    scrollToPage(target);
}

void PageView::cancelButtonPresses(Node* node) {
    for (const auto& child : node->getChildren()) {
        if (auto* button = dynamic_cast<Button*>(child.get())) button->cancelTouch();
        cancelButtonPresses(child.get());
    }
}

bool PageView::touchable() const {
    if (!touchEnabled_ || !isRunning() || isPaused()) return false;
    // A node's visible flag covers only itself, so a hidden ancestor has to be looked for up to
    // the root.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void PageView::setIndicatorEnabled(bool on) {
    indicatorOn_ = on;
    updateIndicator();
}

void PageView::setIndicatorSelectedColor(Color3B c) {
    selectedColor_ = c;
    updateIndicator();
}

void PageView::setIndicatorDotFrame(const std::string& frameName) {
    dotFrame_ = frameName;
    dotCount_ = 0;  // made anew with the picture
    updateIndicator();
}

void PageView::updateIndicator() {
    indicator_->setVisible(indicatorOn_);
    const Size size = getContentSize();
    // Dots are rebuilt only when their number no longer matches the pages; otherwise the loop at
    // the end just recolours the existing ones.
    if (dotCount_ != pages_.size() && !pages_.empty()) {
        indicator_->removeAllChildren();
        dotCount_ = pages_.size();
        // Centres the row: three dots in a width of 300 start at 150 - 24 = 126 and stand at 126,
        // 150 and 174.
        const float first = size.width * 0.5f - kDotSpacing * static_cast<float>(dotCount_ - 1) * 0.5f;
        for (size_t i = 0; i < dotCount_; ++i) {
            const Vec2 centre(first + kDotSpacing * static_cast<float>(i), size.height * kIndicatorHeight);
            std::shared_ptr<Node> dot;
            if (!dotFrame_.empty()) dot = Sprite::createWithSpriteFrameName(dotFrame_);
            if (dot) {
                dot->setPosition(centre);
            } else {
                dot = LayerColor::create(Color4B{255, 255, 255, 255}, kDotSize, kDotSize);
                // The square is placed by its lower left corner, hence the shift by half its size:
                // a centre at x 150 puts the corner at 144.
                dot->setAnchorPoint(Vec2(0, 0));
                dot->setPosition(centre - Vec2(kDotSize * 0.5f, kDotSize * 0.5f));
            }
            indicator_->addChild(dot, 0, static_cast<int>(i));
        }
    }
    for (size_t i = 0; i < dotCount_; ++i) {
        Node* dot = indicator_->getChildByTag(static_cast<int>(i));
        if (!dot) continue;
        const bool selected = static_cast<int>(i) == current_;
        dot->setColor(selected ? selectedColor_ : Color3B::white());
        dot->setOpacity(selected ? 255 : kDotOpacity);
    }
}

void PageView::onEnter() {
    Node::onEnter();
    // The flag keeps the listener from being registered twice and tells onExit and the destructor
    // whether there is one to remove.
    if (!listening_) {
        Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                       kListenerPriority);
        listening_ = true;
    }
    scheduleUpdate();
}

void PageView::onExit() {
    if (listening_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
        listening_ = false;
    }
    unscheduleUpdate();
    // Forgets a touch cut off by leaving the scene, so update does not keep timing it after the
    // view enters again.
    touchId_ = -1;
    dragging_ = false;
    Node::onExit();
}

void PageView::update(float dt) {
    if (touchId_ == -1) return;
    // Counts from the first contact, so time spent below the drag threshold lowers the flick speed
    // too.
    dragTime_ += dt;
    // Input switched off mid-drag: the release will never come, so go back to the page.
    if (!Director::getInstance().getEventDispatcher().isEnabled()) {
        dragging_ = false;
        // settle also resets touchId_, so this runs once per touch and not every frame while input
        // stays off.
        settle(dragStartX_);
    }
}

}  // namespace engine
