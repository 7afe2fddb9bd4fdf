/*
 * Turns a style and a set of parameters into a menu holding one button and adds it to the given
 * parent. Both pictures are made first, so when either is missing the parent is left unchanged.
 */
#include "game/ui/ButtonMaker.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Sprite.h"

namespace buttons {
namespace {
kite::Sprite* picture(const Style& style, const char* name, const std::optional<kite::Rgb>& tint) {
    kite::Sprite* s = style.picture == Picture::Frame ? kite::Sprite::createWithFrameName(name)
                                                      : kite::Sprite::createWithFile(name);
    // A style without a tint, such as kBattlePair, keeps the picture's own colours.
    if (s && tint) s->setColor(*tint);
    return s;
}
}  // namespace

kite::Menu* make(const Style& style, const Params& params) {
    kite::Sprite* normal = picture(style, params.name, style.normalTint);
    kite::Sprite* pressed =
        picture(style, params.pressedName ? params.pressedName : params.name, style.pressedTint);
    if (!normal || !pressed) return nullptr;
    auto* item = kite::MenuButton::create(normal, pressed, params.callback);
    item->setTag(params.tag);
    if (style.anchored) item->setAnchorPoint(params.anchor);
    kite::Menu* menu = kite::Menu::createWith(item);
    menu->setPosition(params.position);
    menu->setVisible(params.visible);
    if (style.priority) menu->setTouchPriority(*style.priority);
    // The parent is not checked here, and its default is nullptr, so the caller must set it.
    params.parent->addChild(menu, params.z, params.tag);
    return menu;
}

}  // namespace buttons
