/*
 * Shows image buttons and turns touches into button presses through one listener per menu. A touch
 * that begins on a visible, enabled item selects it, moving changes its pressed look, and ending
 * on it runs its callback. selected_ and touchId_ carry the touch from one listener call to the
 * next, and release() clears them together. The listener is registered in onEnter and removed in
 * onExit, with listening_ keeping either from happening twice.
 */
#include "platform/engine/Menu.h"

#include "platform/engine/Director.h"
#include "platform/engine/Event.h"

namespace engine {

// --- MenuItemImage ----------------------------------------------------------------

MenuItemImage::MenuItemImage() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     std::function<void(MenuItemImage*)> callback) {
    auto normalSprite = normal.empty() ? nullptr : Sprite::create(normal);
    if (!normalSprite) return nullptr;
    auto item = std::make_shared<MenuItemImage>();
    const Size size = normalSprite->getContentSize();
    item->setContentSize(size);
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    normalSprite->setPosition(centre);
    item->normal_ = normalSprite;
    item->addChild(normalSprite);
    // A selected picture that is the normal one is shown pressed: smaller and darker.
    if (auto sel = selected.empty() || selected == normal ? nullptr : Sprite::create(selected)) {
        sel->setPosition(centre);
        sel->setVisible(false);
        item->selectedSprite_ = sel;
        item->addChild(sel);
    }
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setSelected(bool on) {
    selected_ = on;
    // With no second picture the normal sprite shows both states, so deselecting sets its scale
    // back to 1 and its colour to white, whatever they were before.
    if (!selectedSprite_) {
        normal_->setScale(on ? 0.92f : 1.0f);
        normal_->setColor(on ? Color3B{200, 200, 200} : Color3B::white());
        return;
    }
    normal_->setVisible(!on);
    selectedSprite_->setVisible(on);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item: call a copy and touch nothing afterwards.
    auto fn = callback_;
    fn(this);
}

// --- Menu -------------------------------------------------------------------------

Menu::Menu() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The listener is removed with the menu, so `this` outlives every call.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_) return false;
        MenuItemImage* item = itemAt(t->getLocation());
        if (!item) return false;
        // A new touch replaces one still held (its end may have been dropped while input
        // was off).
        release();
        selected_ = item;
        touchId_ = t->getId();
        item->setSelected(true);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        // Sliding off the item only drops its pressed look; it stays held, so sliding back presses
        // it again.
        if (MenuItemImage* item = held()) item->setSelected(itemAt(t->getLocation()) == item);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        MenuItemImage* item = held();
        if (!item) {
            release();
            return;
        }
        // The hit test and release() come first and activate() last, because the callback may
        // remove the item or this menu. Nothing here reads a member after it.
        const bool onIt = itemAt(t->getLocation()) == item;
        release();
        if (onIt && enabled_) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        if (t->getId() == touchId_) release();
    };
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItemImage>> items) {
    auto menu = std::make_shared<Menu>();
    menu->setContentSize(Director::getInstance().getVisibleSize());
    // Null entries, such as items whose normal picture was missing, are skipped.
    for (auto& item : items)
        if (item) menu->addChild(std::move(item));
    return menu;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // getChildren() returns the children sorted by z and then by order of adding, so walking it
    // backwards meets the one drawn last first.
    const auto& children = getChildren();
    // Front-most first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space keeps the hit area right when the item is scaled or
        // rotated. The pressed scale of 0.92 is on the sprite inside, so pressing does not shrink
        // this area.
        const Vec2 p = item->convertToNodeSpace(world);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(p)) return item;
    }
    return nullptr;
}

MenuItemImage* Menu::held() const {
    // The item may have been taken out of the menu while the touch held it.
    for (const auto& child : getChildren())
        if (selected_ && dynamic_cast<MenuItemImage*>(child.get()) == selected_) return selected_;
    return nullptr;
}

void Menu::release() {
    if (MenuItemImage* item = held()) item->setSelected(false);
    selected_ = nullptr;
    // A later move or end of the old touch now fails the id check in the listener.
    touchId_ = -1;
}

void Menu::onEnter() {
    Node::onEnter();
    if (!listening_) {
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
        listening_ = true;
    }
}

void Menu::onExit() {
    // Clears the pressed look as well, so a menu that is entered again does not come back with an
    // item still held.
    release();
    if (listening_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
        listening_ = false;
    }
    Node::onExit();
}

}  // namespace engine
