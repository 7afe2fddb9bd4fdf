/*
 * Describes a scene as JSON and writes it to disk. dumpTree turns one node into an object and
 * calls itself for the children, so the JSON nests as the scene does; writeTreeDump wraps that
 * tree with the frame count. The nodes are only read, and the ordered JSON type keeps keys in the
 * order they are added here.
 */
#include "hosts/treedump/TreeDump.h"

#include <cmath>
#include <fstream>

#include "engine/render/Texture.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

namespace host {
namespace {

// Floats as the short decimals people read (0.3, not 0.30000001192092896).
double tidy(float v) {
    // Rounds to three decimals: 0.30000001192092896 becomes 300.00001, then 300, then 0.3, while
    // 0.0004 becomes 0.
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

nlohmann::ordered_json point(kite::Vec2 p) {
    return {{"x", tidy(p.x)}, {"y", tidy(p.y)}};
}

nlohmann::ordered_json size(kite::Size s) {
    return {{"width", tidy(s.width)}, {"height", tidy(s.height)}};
}

}  // namespace

nlohmann::ordered_json dumpTree(const kite::Node& node) {
    const kite::Size content = node.contentSize();
    // The node's own rectangle starts at 0,0 in its own space, and the transform carries it to
    // world space; "size" stays untransformed.
    const kite::Rect world = node.nodeToWorld().apply(kite::Rect{0, 0, content.width, content.height});
    nlohmann::ordered_json j = {
        {"class", node.typeName()},
        {"tag", node.tag()},
        {"z", node.zOrder()},
        {"visible", node.isVisible()},
        {"position", point(node.position())},
        {"anchor", point(node.anchorPoint())},
        {"size", size(content)},
        {"scale", point({node.scaleX(), node.scaleY()})},
        {"rotation", tidy(node.rotation())},
        {"opacity", node.opacity()},
        {"box",
         {{"x", tidy(world.origin.x)},
          {"y", tidy(world.origin.y)},
          {"width", tidy(world.size.width)},
          {"height", tidy(world.size.height)}}},
    };
    // The first cast that matches wins, so a node gets the extra keys of one branch at most.
    if (auto* sprite = dynamic_cast<const kite::Sprite*>(&node)) {
        j["frame"] = sprite->resourceName();
        if (kite::Texture* t = sprite->texture()) j["texture"] = t->name();
    } else if (auto* text = dynamic_cast<const kite::TextLabel*>(&node)) {
        j["text"] = text->string();
        j["font"] = text->fontName();
    } else if (auto* digits = dynamic_cast<const kite::DigitLabel*>(&node)) {
        j["text"] = digits->string();
        j["texture"] = digits->imageName();
    }
    // Made an array explicitly, so a leaf gets [] where a default JSON value would be null.
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const kite::Node* child : node.children()) children.push_back(dumpTree(*child));
    j["children"] = std::move(children);
    return j;
}

bool writeTreeDump(const kite::Node* scene, uint64_t frame, const std::string& path) {
    nlohmann::ordered_json doc = {{"frames", frame},
                                  {"scene", scene ? dumpTree(*scene) : nlohmann::ordered_json()}};
    // By now the tree is complete; opening the file empties an earlier dump.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Labels may hold bytes that are not UTF-8; they are replaced rather than failing the dump.
    out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushed here because a write error met in the stream's destructor could not reach the
    // caller.
    return static_cast<bool>(out.flush());
}

}  // namespace host
