#include "engine/scene/Menu.h"

#include "engine/scene/MenuButton.h"

namespace kite {

Menu::Menu() {
    setContentSize({});
    setTouchEnabled(true, kDefaultPriority, true);
}

Menu* Menu::create() {
    return autoreleasing(new Menu());
}

Menu* Menu::createWith(MenuButton* button) {
    Menu* m = create();
    if (button) m->addButton(button, 0, button->tag());
    return m;
}

void Menu::addButton(MenuButton* button, int z, int tag) {
    addChild(button, z, tag);
}

MenuButton* Menu::buttonAt(Vec2 world) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* b = dynamic_cast<MenuButton*>(*it);
        if (b && b->isVisible() && b->isEnabled() && b->hit(world)) return b;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (!enabled_ || selected_ || !isVisibleInTree()) return false;
    selected_ = buttonAt(touch.location);
    if (!selected_) return false;
    selected_->select();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (!selected_) return;
    if (buttonAt(touch.location) == selected_)
        selected_->select();
    else
        selected_->unselect();
}

void Menu::onTouchEnded(const Touch& touch) {
    MenuButton* button = selected_;
    selected_ = nullptr;
    if (!button) return;
    button->unselect();
    if (buttonAt(touch.location) == button) button->activate();
}

void Menu::onTouchCancelled(const Touch&) {
    if (selected_) selected_->unselect();
    selected_ = nullptr;
}

void Menu::onExit() {
    if (selected_) selected_->unselect();
    selected_ = nullptr;
    Layer::onExit();
}

}  // namespace kite
