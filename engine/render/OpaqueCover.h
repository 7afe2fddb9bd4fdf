#pragma once
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace kite {

// The pixels that opaque drawing is sure to paint over. A frame walked from its last triangles
// back to its first gathers here what its opaque rectangles paint; once they paint the whole
// output, nothing drawn before them can show and need not be drawn at all (the map under the
// battle hides the colour layer under it).
class OpaqueCover {
  public:
    // Whole pixels, origin top left: columns x0 ≤ x < x1, rows y0 ≤ y < y1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        Box operator&(const Box& o) const;
        bool operator==(const Box&) const = default;
    };
    // Where design points land in output pixels: x right, y down.
    struct Mapping {
        float scaleX = 1, scaleY = 1, originX = 0, originY = 0;
    };
    // More boxes than this are not gathered: the walk stays cheap and a frame whose cover would
    // take more is simply drawn whole.
    static constexpr size_t kMaxBoxes = 16;

    // The pixels whose centres lie well inside the rectangle that two triangles (six vertices)
    // fill between them; nothing when they are not one upright rectangle.
    static std::optional<Box> quadPixels(const Vertex* six, const Mapping& map);

    // False once kMaxBoxes are held.
    bool add(const Box& box);
    bool covers(const Box& target) const;
    bool full() const { return boxes_.size() >= kMaxBoxes; }

  private:
    std::vector<Box> boxes_;
};

}  // namespace kite
