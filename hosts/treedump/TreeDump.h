#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace kite {
class Node;
}

namespace host {

// A node and everything under it as JSON: class, tag, z, visible, position, anchor, size, scale,
// rotation, opacity, the frame or texture a picture shows, a label's text, the bounding box in
// design points (world space) and the children in drawing order.
nlohmann::ordered_json dumpTree(const kite::Node& node);

// Writes {"frames": frames drawn, "scene": tree} to the file (the scene may be null). False when it cannot.
bool writeTreeDump(const kite::Node* scene, uint64_t frame, const std::string& path);

}  // namespace host
