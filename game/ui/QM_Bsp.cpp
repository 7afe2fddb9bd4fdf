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

QM_Bsp* bsp_touch::button(kite::Node* dialog, int tag) {
    return dynamic_cast<QM_Bsp*>(dialog->childByTag(tag));
}

bool bsp_touch::contains(kite::Node* button, kite::Vec2 point) {
    kite::Node* parent = button->parent();
    kite::Vec2 local = parent ? parent->convertToNodeSpace(point) : point;
    return button->boundingBox().contains(local);
}

void bsp_touch::began(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point) {
    for (int tag : tags) {
        QM_Bsp* b = button(dialog, tag);
        if (b && b->isVisible() && contains(b, point)) {
            b->pressed = true;
            b->setColor({150, 150, 150});
        }
    }
}

void bsp_touch::release(QM_Bsp* button) {
    button->setColor({255, 255, 255});
    button->pressed = false;
}

void bsp_touch::cancelled(kite::Node* dialog, std::initializer_list<int> tags) {
    for (int tag : tags)
        if (QM_Bsp* b = button(dialog, tag); b && b->pressed) release(b);
}
