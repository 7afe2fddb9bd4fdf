#pragma once
#include <functional>
#include <optional>

#include "engine/base/Geometry.h"

namespace kite {
class Menu;
class Node;
}  // namespace kite

// One-button menus, as every screen makes them. The screens differ only in where the picture comes
// from, the tints and, on the level map, the touch priority: those are the button's style.
namespace buttons {

enum class Picture { Frame, File };

struct Style {
    Picture picture = Picture::Frame;
    std::optional<kite::Rgb> normalTint = kite::Rgb{255, 255, 255};
    std::optional<kite::Rgb> pressedTint = kite::Rgb{150, 150, 150};
    bool anchored = true;         // the item takes the given anchor
    std::optional<int> priority;  // the menu's touch priority; default the engine's −128
};

// Main menu, character and dragon screens; the second maker of the achievement, result and level screens.
constexpr Style kFrame{};
// The first maker of the achievement and result screens.
constexpr Style kFile{Picture::File};
// The level map's first maker: its buttons sit just before the screen's own touches.
constexpr Style kLevelFile{Picture::File, kite::Rgb{255, 255, 255}, kite::Rgb{150, 150, 150}, true, -1};
// The battle's single-picture buttons.
constexpr Style kBattle{Picture::Frame, kite::Rgb{255, 255, 255}, kite::Rgb{100, 100, 100}, false};
// The battle's two-picture buttons: a frame for each state, untinted.
constexpr Style kBattlePair{Picture::Frame, std::nullopt, std::nullopt, false};

using Callback = std::function<void(kite::Node* sender)>;

struct Params {
    const char* name;
    const char* pressedName = nullptr;  // the pressed picture, when it is not the same one darkened
    kite::Node* parent = nullptr;
    kite::Vec2 position;
    kite::Vec2 anchor{0.5f, 0.5f};
    Callback callback;
    bool visible = true;
    int z = 0;
    int tag = -1;
};

// The menu added to params.parent with the params's z and tag (its button carries the same tag), or
// nullptr when a picture is missing.
kite::Menu* make(const Style& style, const Params& params);

// A button whose call-back is one of the screen's own members: what each screen's addBTN makes.
template <class Screen>
kite::Menu* forMember(const Style& style, Screen* screen, void (Screen::*callback)(kite::Node*),
                      const char* name, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                      bool visible, int z, int tag) {
    return make(style, {.name = name,
                        .parent = parent,
                        .position = position,
                        .anchor = anchor,
                        .callback = [screen, callback](kite::Node* sender) { (screen->*callback)(sender); },
                        .visible = visible,
                        .z = z,
                        .tag = tag});
}

}  // namespace buttons
