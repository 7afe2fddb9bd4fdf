#include "game/ui/ButtonMaker.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Sprite.h"

namespace buttons {
namespace {
kite::Sprite* picture(const Style& style, const char* name, const std::optional<kite::Rgb>& tint) {
    kite::Sprite* s = style.picture == Picture::Frame ? kite::Sprite::createWithFrameName(name)
                                                      : kite::Sprite::createWithFile(name);
    if (s && tint) s->setColor(*tint);
    return s;
}
}  // namespace

kite::Menu* make(const Style& style, const Spec& spec) {
    kite::Sprite* normal = picture(style, spec.name, style.normalTint);
    kite::Sprite* pressed =
        picture(style, spec.pressedName ? spec.pressedName : spec.name, style.pressedTint);
    if (!normal || !pressed) return nullptr;
    auto* item = kite::MenuButton::create(normal, pressed, spec.callback);
    item->setTag(spec.tag);
    if (style.anchored) item->setAnchorPoint(spec.anchor);
    kite::Menu* menu = kite::Menu::createWith(item);
    menu->setPosition(spec.position);
    menu->setVisible(spec.visible);
    if (style.priority) menu->setTouchPriority(*style.priority);
    spec.parent->addChild(menu, spec.z, spec.tag);
    return menu;
}

}  // namespace buttons
