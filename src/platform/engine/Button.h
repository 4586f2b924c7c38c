#pragma once
// A push button: normal and pressed pictures, a click callback on release inside, and a
// touch listener that swallows the touches it takes (on by default).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Sprite.h"

namespace engine {

enum class TextureSource { ImageFile, AtlasFrame };

class Button : public Node {
public:
    // Null when the normal picture is missing; an empty or missing pressed picture falls
    // back to the normal one, shown slightly smaller.
    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                                          TextureSource source = TextureSource::ImageFile);
    Button();
    void addClickEventListener(std::function<void(Button*)> fn) { onClick_ = std::move(fn); }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Changes the normal picture (and the pressed one when it was the same).
    bool loadTextureNormal(const std::string& name, TextureSource source = TextureSource::ImageFile);
    bool isHighlighted() const { return pressed_; }
    Sprite* getRenderer() const { return normalSprite_.get(); }
    // Drops the touch being tracked without a click (a page view does this when the finger
    // starts to drag the page).
    void cancelTouch();

    // The touch listener is registered while the button is in the running scene.
    void onEnter() override;
    void onExit() override;
    // Keeps the pictures centred.
    void setContentSize(Size s) override;

private:
    void showPressed(bool on);
    std::function<void(Button*)> onClick_;
    std::shared_ptr<Sprite> normalSprite_, pressedSprite_;
    std::shared_ptr<class EventListenerTouchOneByOne> listener_;
    bool enabled_ = true, pressed_ = false, pressedIsNormal_ = false;
    bool tracking_ = false, listening_ = false;
    int touchId_ = -1;  // the touch being tracked
    bool hit(class Touch* t) const;
};

}  // namespace engine
