#pragma once
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace kite {
class Node;
}

// What the bot sees of the screens between battles: the pictures drawn in the running scene, found
// by their frames and tags as a player finds them by their look, never by the screens' own members.
namespace host::bot_scene {

// A node the player can see (it and every ancestor visible) and where it is, in design points.
struct Seen {
    const kite::Node* node = nullptr;
    kite::Rect box;

    kite::Vec2 middle() const { return {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2}; }
};

// The running scene's screen (its first child), or null between scenes.
const kite::Node* screen();
// That screen's class, "" when there is none.
std::string_view screenName();

// Every drawn picture of `frame` under `root`, in drawing order.
std::vector<Seen> drawn(const kite::Node& root, std::string_view frame);
// Every drawn node of the class `typeName` under `root` that still holds something to show: a
// dialog that closed itself stays attached, empty, until its screen goes.
std::vector<Seen> open(const kite::Node& root, std::string_view typeName);

// The same, under the running scene; nothing when there is none.
std::vector<Seen> drawn(std::string_view frame);
std::vector<Seen> open(std::string_view typeName);

}  // namespace host::bot_scene
