#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/MenuButton.h"

namespace kite {

// Holds buttons. It takes a touch only while enabled and visible with all its ancestors; a
// button's call-back fires when a touch that began on it ends on it. A cancelled touch restores the
// pressed button and fires nothing.
class Menu : public Layer {
  public:
    static constexpr int kDefaultPriority = -128;
    static Menu* create();
    static Menu* createWith(MenuButton* button);
    const char* typeName() const override { return "Menu"; }

    void addButton(MenuButton* button, int z = 0, int tag = kNoTag);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onExit() override;

  private:
    Menu();
    MenuButton* buttonAt(Vec2 world) const;
    void restoreSelected();
    // Held, not borrowed: the pressed button may be removed while the finger is still down.
    RefPtr<MenuButton> selected_;
    bool enabled_ = true;
};

}  // namespace kite
