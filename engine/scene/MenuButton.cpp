/*
 * Shows one of two child pictures and runs a call-back when activated. Menu drives it: hit() finds
 * the button, select() and unselect() swap the pictures, and activate() fires.
 */
#include "engine/scene/MenuButton.h"

#include "engine/base/Log.h"

namespace kite {

MenuButton* MenuButton::create(Node* normal, Node* pressed, Callback callback) {
    // A button needs a picture; one from missing content makes no button.
    if (refuseNull(normal, "MenuButton::create")) return nullptr;
    auto* b = new MenuButton();
    b->setAnchorPoint({0.5f, 0.5f});
    b->callback_ = std::move(callback);
    b->normal_ = normal;
    b->pressed_ = pressed;
    // The normal picture alone sets the size, and so the area hit() accepts, whatever the pressed
    // one measures.
    b->setContentSize(normal->contentSize());
    for (Node* image : {normal, pressed}) {
        if (!image) continue;
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        b->addChild(image);
    }
    // Hides the pressed picture, so the button starts out showing only the normal one.
    b->unselect();
    b->autorelease();
    return b;
}

void MenuButton::select() {
    selected_ = true;
    if (pressed_) {
        pressed_->setVisible(true);
        normal_->setVisible(false);
    }
}

void MenuButton::unselect() {
    selected_ = false;
    normal_->setVisible(true);
    if (pressed_) pressed_->setVisible(false);
}

void MenuButton::activate() {
    if (!enabled_ || !callback_) return;
    auto callback = callback_;  // the call-back may destroy this button
    callback(this);
}

bool MenuButton::hit(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    Size s = contentSize();
    // A point inside the rectangle still misses where isPointUnclipped() rejects it.
    return Rect{0, 0, s.width, s.height}.contains(local) && isPointUnclipped(world);
}

}  // namespace kite
