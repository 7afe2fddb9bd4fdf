#pragma once
#include <initializer_list>
#include <string>

#include "engine/scene/Sprite.h"

namespace kite {
class Node;
}

// A sprite that dialogs press with their own touch code (a dialog's touches come before any menu,
// so its buttons cannot be menus).
class QM_Bsp : public kite::Sprite {
  public:
    static QM_Bsp* createNode(const char* frame);
    const char* typeName() const override { return "QM_Bsp"; }
    virtual bool initSp(const char* frame);

    bool pressed = false;

  private:
    QM_Bsp() = default;
};

// The pressable-sprite touch pattern shared by the dialogs: on begin every visible button under the
// finger is pressed and darkened; on end each pressed one is restored and, if the finger is still
// on it, its action runs; a cancelled touch restores them and runs nothing. The dialog claims every
// touch either way.
namespace bsp_touch {
void began(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point);
// Presses only the first visible button, in the order given, under the finger.
void beganFirst(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point);
// Calls action(tag) for each button released where it was pressed.
template <class Action>
void ended(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point, Action action);
void cancelled(kite::Node* dialog, std::initializer_list<int> tags);
bool contains(kite::Node* button, kite::Vec2 point);
QM_Bsp* button(kite::Node* dialog, int tag);
// White again and no longer pressed.
void release(QM_Bsp* button);
}  // namespace bsp_touch

template <class Action>
void bsp_touch::ended(kite::Node* dialog, std::initializer_list<int> tags, kite::Vec2 point, Action action) {
    for (int tag : tags) {
        QM_Bsp* b = button(dialog, tag);
        if (!b || !b->pressed) continue;
        release(b);
        if (b->isVisible() && contains(b, point)) action(tag);
    }
}
