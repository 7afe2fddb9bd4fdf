#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace kite {

// A button of a Menu: a normal and a pressed picture and a call-back with the button as sender.
class MenuButton : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;
    // Both pictures become children of the button; pressed may be null (the normal one stays).
    // Without a normal picture there is no button: nullptr and a log line.
    static MenuButton* create(Node* normal, Node* pressed, Callback callback);
    const char* typeName() const override { return "MenuButton"; }

    Node* normalImage() const { return normal_; }
    Node* pressedImage() const { return pressed_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    void select();
    void unselect();
    void activate();
    // The world point falls on the button.
    bool hit(Vec2 world) const;

  private:
    MenuButton() = default;
    Node* normal_ = nullptr;
    Node* pressed_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace kite
