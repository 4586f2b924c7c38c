#pragma once
// Horizontally paged view: pages as large as the view side by side; a swipe of more than a
// fifth of the width (or a quick flick) turns to the neighbouring page, otherwise it springs
// back. An indicator of dots shows the current page. Touches that do not move far are
// passed on to the buttons on the page.
//
// Touch design: the view listens with fixed priority -1, so it sees every touch before the
// buttons on its pages, and never swallows, so those buttons still get their touches. Once
// the finger has moved more than kDragThreshold units sideways, the view takes over: it
// cancels the press of every button on its pages (Button::cancelTouch) and drags the pages.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"

namespace engine {

class PageView : public Node {
public:
    static constexpr float kDragThreshold = 15;      // units of sideways travel
    static constexpr float kTurnFraction = 0.2f;     // of the width
    static constexpr float kFlickSpeed = 600;        // units per second
    static constexpr float kTurnDuration = 0.3f;     // seconds
    static constexpr int kScrollActionTag = 0x7061;  // the strip's turn animation

    static std::shared_ptr<PageView> create(Size size);
    // A page node of the view's size; its children are positioned in page coordinates.
    std::shared_ptr<Node> createPage() const;
    void addPage(std::shared_ptr<Node> page);
    size_t getPageCount() const { return pages_.size(); }
    Node* getPage(size_t i) const { return pages_.at(i).get(); }
    // Jumps without animation.
    void setCurrentPageIndex(int index);
    // Animated turn (0.3 s).
    void scrollToPage(int index);
    int getCurrentPageIndex() const { return current_; }
    void setIndicatorEnabled(bool on);
    void setIndicatorSelectedColor(Color3B c);
    // Draws the dots with this atlas frame (tinted as the plain dots are) instead of squares;
    // a missing frame keeps the squares.
    void setIndicatorDotFrame(const std::string& frameName);
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    void addPageTurnListener(std::function<void(int)> fn) { onTurn_ = std::move(fn); }

    // The indicator node (named "indicator"); its children are the dots, tagged 0, 1, ...
    Node* getIndicator() const { return indicator_.get(); }
    // Whether a drag is moving the pages right now.
    bool isDragging() const { return dragging_; }

    PageView();
    ~PageView() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    void layoutPages();
    void updateIndicator();
    bool touchable() const;
    void cancelButtonPresses(Node* node);
    void settle(float releaseX);
    std::shared_ptr<class EventListenerTouchOneByOne> listener_;
    int touchId_ = -1;  // the touch being followed, -1 when none
    size_t dotCount_ = 0;
    std::vector<std::shared_ptr<Node>> pages_;
    std::shared_ptr<Node> strip_, indicator_;
    std::function<void(int)> onTurn_;
    Color3B selectedColor_{0, 200, 0};
    std::string dotFrame_;
    int current_ = 0;
    bool touchEnabled_ = true, indicatorOn_ = false, dragging_ = false;
    float dragStartX_ = 0, stripStartX_ = 0, dragTime_ = 0;
    bool listening_ = false;
};

}  // namespace engine
