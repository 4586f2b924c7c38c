#pragma once
// A menu of image items: one touch listener for all its items; an item is activated when
// the touch that selected it ends on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"

namespace engine {

class MenuItemImage : public Node {
public:
    // Image files; null when the normal picture is missing.
    static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                 std::function<void(MenuItemImage*)> callback);
    MenuItemImage();
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    void activate();
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    std::shared_ptr<Sprite> normal_, selectedSprite_;
    std::function<void(MenuItemImage*)> callback_;
    bool selected_ = false, enabled_ = true;
};

class Menu : public Node {
public:
    // A menu at (0, 0) whose items keep their own positions.
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItemImage>> items);
    Menu();
    // The touch listener (swallowing) is registered while the menu is in the running scene.
    void onEnter() override;
    void onExit() override;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    MenuItemImage* held() const;
    void release();
    std::shared_ptr<class EventListenerTouchOneByOne> listener_;
    // The item the current touch selected (a child of this menu), or null.
    MenuItemImage* selected_ = nullptr;
    int touchId_ = -1;
    bool enabled_ = true;
    bool listening_ = false;
};

}  // namespace engine
