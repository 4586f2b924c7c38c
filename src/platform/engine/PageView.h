#pragma once
// Horizontally paged view: pages as large as the view side by side; a swipe of more than a
// fifth of the width (or a quick flick) turns to the neighbouring page, otherwise it springs
// back. An indicator of dots shows the current page. Touches that do not move far are
// passed on to the buttons on the page.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Node.h"

namespace engine {

class PageView : public Node {
public:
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
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    void addPageTurnListener(std::function<void(int)> fn) { onTurn_ = std::move(fn); }

    void onEnter() override;
    void update(float dt) override;

private:
    void layoutPages();
    void updateIndicator();
    std::vector<std::shared_ptr<Node>> pages_;
    std::shared_ptr<Node> strip_, indicator_;
    std::function<void(int)> onTurn_;
    Color3B selectedColor_{0, 200, 0};
    int current_ = 0;
    bool touchEnabled_ = true, indicatorOn_ = false, dragging_ = false;
    float dragStartX_ = 0, stripStartX_ = 0, dragTime_ = 0;
    bool listening_ = false;
};

} // namespace engine
