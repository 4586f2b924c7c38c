#pragma once
// Sprite: draws one texture rectangle, from an image file or an atlas frame. Content size
// is the frame's size in design units; anchor (0.5, 0.5). create functions return null when
// the picture is missing (after a log line).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: draws nothing until it gets a frame (content size 0).
    static std::shared_ptr<Sprite> create();
    static std::shared_ptr<Sprite> create(const std::string& imageFile);
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::shared_ptr<Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    Sprite();

    // Changes the picture, keeping position, scale and the rest. False when missing (the
    // old picture stays).
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    bool setTexture(const std::string& imageFile);
    const std::shared_ptr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    // Draws only these rectangles of the picture (content coordinates), one quad each, so a
    // picture known to be covered in places costs nothing there; empty draws all of it.
    void setVisibleParts(std::vector<Rect> parts) { parts_ = std::move(parts); }
    const std::vector<Rect>& getVisibleParts() const { return parts_; }

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

protected:
    // For subclasses made with make_shared: set the picture after construction.
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrameName(const std::string& frameName);
    void initWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);

private:
    std::shared_ptr<SpriteFrame> frame_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool flipX_ = false, flipY_ = false;
    std::vector<Rect> parts_;
};

}  // namespace engine
