#pragma once
// A loading bar widget: a picture revealed from one side by percent.
#include <memory>
#include <string>

#include "platform/engine/ProgressBar.h"

namespace engine {

class LoadingBar : public Node {
public:
    enum class Direction { Left, Right };
    // Image file; null when missing.
    static std::shared_ptr<LoadingBar> create(const std::string& imageFile, float percent = 0);
    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    void setPercent(float p);
    float getPercent() const;

private:
    std::shared_ptr<ProgressBar> bar_;
    Direction direction_ = Direction::Left;
};

}  // namespace engine
