/*
 * Searches the running scene's node tree for what is visible at the moment of the call. Each
 * lookup hands a test to find, which checks the root's ancestors once and lets collect walk down
 * from there, a parent before its children. Nothing is cached, and a result holds a bare node
 * pointer, so look again after the scene changes.
 */
#include "hosts/desktop/drive/BotScene.h"

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace host::bot_scene {
namespace {

Seen seen(const kite::Node& node) {
    const kite::Size s = node.contentSize();
    // The node's own rectangle goes through nodeToWorld, so a moved or scaled parent is accounted
    // for.
    return {&node, node.nodeToWorld().apply(kite::Rect{0, 0, s.width, s.height})};
}

// Walks the drawn part of the tree only: nothing under a hidden node can be seen.
template <typename Match>
void collect(const kite::Node& node, const Match& match, std::vector<Seen>& found) {
    if (!node.isVisible()) return;
    if (match(node)) found.push_back(seen(node));
    for (const kite::Node* child : node.children()) collect(*child, match, found);
}

template <typename Match>
std::vector<Seen> find(const kite::Node& root, const Match& match) {
    std::vector<Seen> found;
    // collect tests only root and what lies below it; a hidden ancestor has to be ruled out here.
    if (root.isVisibleInTree()) collect(root, match, found);
    return found;
}

const kite::Node* scene() {
    return kite::Director::shared().runningScene();
}

}  // namespace

const kite::Node* screen() {
    const kite::Node* s = scene();
    return s && !s->children().empty() ? s->children().front() : nullptr;
}

std::string_view screenName() {
    const kite::Node* s = screen();
    return s ? s->typeName() : "";
}

std::vector<Seen> drawn(const kite::Node& root, std::string_view frame) {
    return find(root, [frame](const kite::Node& node) {
        const auto* sprite = dynamic_cast<const kite::Sprite*>(&node);
        return sprite && sprite->resourceName() == frame;
    });
}

std::vector<Seen> open(const kite::Node& root, std::string_view typeName) {
    return find(root, [typeName](const kite::Node& node) {
        return node.typeName() == typeName && !node.children().empty();
    });
}

std::vector<Seen> drawn(std::string_view frame) {
    // Starts at the scene, not at screen(), so nodes beside the first child are found too.
    return scene() ? drawn(*scene(), frame) : std::vector<Seen>{};
}

std::vector<Seen> open(std::string_view typeName) {
    return scene() ? open(*scene(), typeName) : std::vector<Seen>{};
}

}  // namespace host::bot_scene
