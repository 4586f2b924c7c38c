/*
 * Wraps a ProgressBar in a node of the same size, so that callers anchor and place the widget
 * while percent and fill direction are handed on to the bar inside it.
 */
#include "platform/engine/LoadingBar.h"

namespace engine {

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& imageFile, float percent) {
    auto bar = ProgressBar::create(imageFile);
    if (!bar) return nullptr;
    auto widget = std::make_shared<LoadingBar>();
    const Size size = bar->getContentSize();
    widget->setAnchorPoint(Vec2(0.5f, 0.5f));
    widget->setContentSize(size);
    // Half the size is the widget's centre in its own space: a 200x20 picture gives (100, 10).
    bar->setPosition(size.width * 0.5f, size.height * 0.5f);
    widget->bar_ = bar;
    // The move empties the local pointer, so bar_ has to take its copy first.
    widget->addChild(std::move(bar));
    widget->setPercent(percent);
    return widget;
}

void LoadingBar::setDirection(Direction d) {
    direction_ = d;
    bar_->setDirection(d == Direction::Left ? ProgressBar::Direction::LeftToRight
                                            : ProgressBar::Direction::RightToLeft);
}

void LoadingBar::setPercent(float p) { bar_->setPercentage(p); }

float LoadingBar::getPercent() const { return bar_->getPercentage(); }

}  // namespace engine
