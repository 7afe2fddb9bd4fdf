/*
 * Follows one pressed button through a touch: the start picks it, moves turn its pressed look off
 * and on as the finger leaves and returns, and an end, a cancel or onExit() clears it.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Log.h"

namespace kite {

Menu::Menu() {
    // Undoes the window size set by Layer's constructor; touches are matched against the buttons,
    // not this size.
    setContentSize({});
    setTouchEnabled(true, kDefaultPriority, true);
}

Menu* Menu::create() {
    return autoreleasing(new Menu());
}

Menu* Menu::createWith(MenuButton* button) {
    Menu* m = create();
    if (!refuseNull(button, "Menu::createWith")) m->addButton(button, 0, button->tag());
    return m;
}

void Menu::addButton(MenuButton* button, int z, int tag) {
    if (refuseNull(button, "Menu::addButton")) return;
    addChild(button, z, tag);
}

MenuButton* Menu::buttonAt(Vec2 world) const {
    const auto& kids = children();
    // Walks backwards, so where buttons overlap the later child wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* b = dynamic_cast<MenuButton*>(*it);
        if (b && b->isVisible() && b->isEnabled() && b->hit(world)) return b;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& touch) {
    // While one button is held, a second touch is refused.
    if (!enabled_ || selected_ || !isVisibleInTree()) return false;
    selected_ = buttonAt(touch.location);
    if (!selected_) return false;
    selected_->select();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (!selected_) return;
    if (buttonAt(touch.location) == selected_.get())
        selected_->select();
    else
        selected_->unselect();
}

void Menu::onTouchEnded(const Touch& touch) {
    // Clears selected_ before the call-back runs, while the local reference keeps the button alive
    // through it.
    RefPtr<MenuButton> button = std::exchange(selected_, {});
    if (!button) return;
    button->unselect();
    // A button removed meanwhile is no longer found here, so it fires nothing.
    if (buttonAt(touch.location) == button.get()) button->activate();
}

void Menu::onTouchCancelled(const Touch&) {
    restoreSelected();
}

void Menu::onExit() {
    // A selected_ left set here would make onTouchBegan() refuse touches after the next entry.
    restoreSelected();
    Layer::onExit();
}

void Menu::restoreSelected() {
    if (RefPtr<MenuButton> button = std::exchange(selected_, {})) button->unselect();
}

}  // namespace kite
