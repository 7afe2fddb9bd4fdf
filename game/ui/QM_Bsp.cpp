/*
 * Makes the pressable sprites and runs the begin and cancel steps of a dialog's touch. The state
 * between steps lives in each button's pressed flag: a begin sets it, and a later end or cancel
 * acts only on buttons that have it.
 */
#include "game/ui/QM_Bsp.h"

#include "engine/core/Director.h"

QM_Bsp* QM_Bsp::createNode(const char* frame) {
    auto* b = new QM_Bsp();
    return kite::autoreleasedIf(b, b->initSp(frame));
}

bool QM_Bsp::initSp(const char* frame) {
    if (!initWithFrameName(frame)) return false;
    pressed = false;
    return true;
}

// Gives nullptr both when no child has the tag and when that child is not a QM_Bsp, so callers
// test the result.
QM_Bsp* bsp_touch::button(kite::Node* dialog, int tag) {
    return dynamic_cast<QM_Bsp*>(dialog->childByTag(tag));
}

// The bounding box is in the parent's coordinates, so the point is converted to them first.
bool bsp_touch::contains(kite::Node* button, kite::Vec2 point) {
    kite::Node* parent = button->parent();
    kite::Vec2 local = parent ? parent->convertToNodeSpace(point) : point;
    return button->boundingBox().contains(local);
}

namespace {

bool press(QM_Bsp* b, kite::Vec2 point) {
    if (!b || !b->isVisible() || !bsp_touch::contains(b, point)) return false;
    b->pressed = true;
    b->setColor({150, 150, 150});
    return true;
}

}  // namespace

void bsp_touch::began(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point) {
    for (int tag : tags) press(button(dialog, tag), point);
}

// Where buttons overlap, the tag listed earlier wins.
void bsp_touch::beganFirst(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point) {
    for (int tag : tags)
        if (press(button(dialog, tag), point)) return;
}

void bsp_touch::release(QM_Bsp* button) {
    button->setColor({255, 255, 255});
    button->pressed = false;
}

void bsp_touch::cancelled(kite::Node* dialog, std::initializer_list<int> tags) {
    for (int tag : tags)
        if (QM_Bsp* b = button(dialog, tag); b && b->pressed) release(b);
}
