#pragma once
// A horizontal bar that shows the left `percentage` of its picture.
#include <memory>
#include <string>

#include "platform/engine/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    // From an image file (null when missing).
    static std::shared_ptr<ProgressBar> create(const std::string& imageFile);
    static std::shared_ptr<ProgressBar> createWithSprite(std::shared_ptr<Sprite> sprite);
    enum class Direction { LeftToRight, RightToLeft };
    void setDirection(Direction d) { direction_ = d; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percent_; }
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Direction direction_ = Direction::LeftToRight;
    float percent_ = 0;
};

}  // namespace engine
