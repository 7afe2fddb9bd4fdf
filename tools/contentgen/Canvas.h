#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/contentgen/Manifest.h"

namespace contentgen {

// A straight (not premultiplied) colour with components 0–1.
struct Rgbaf {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgbaf rgba(Colour c, float alpha = 1);
// Mixes towards white (amount > 0) or black (amount < 0).
Rgbaf shade(Rgbaf c, float amount);
Rgbaf withAlpha(Rgbaf c, float alpha);
Rgbaf mix(Rgbaf a, Rgbaf b, float t);

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Sdf = std::function<float(float x, float y)>;
// Colour of a point.
using Paint = std::function<Rgbaf(float x, float y)>;

// Signed-distance shapes, in pixel coordinates with the origin at the top left.
namespace sdf {
Sdf circle(float cx, float cy, float r);
Sdf ellipse(float cx, float cy, float rx, float ry);
Sdf box(float x, float y, float w, float h, float radius);
Sdf capsule(float x0, float y0, float x1, float y1, float r);
Sdf polygon(std::vector<float> xy);    // x0, y0, x1, y1 … (convex or not)
Sdf ring(Sdf shape, float halfWidth);  // a band around the edge
Sdf grow(Sdf shape, float amount);     // positive amount makes it larger
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
}  // namespace sdf

// An RGBA picture being drawn; pixels are stored premultiplied so layers composite simply.
class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Fills the shape with the paint, anti-aliased over one pixel; opacity scales the paint.
    void fill(const Sdf& shape, const Paint& paint, float opacity = 1);
    void fill(const Sdf& shape, Rgbaf colour, float opacity = 1);
    // Every pixel gets the paint (a background).
    void paintAll(const Paint& paint);
    // Blends a coverage mask (alpha 0–255, maskWidth × maskHeight) in one colour at (x, y).
    void blendMask(const std::vector<uint8_t>& mask, int maskWidth, int maskHeight, int x, int y,
                   Rgbaf colour);
    // Copies another canvas over this one at (x, y).
    void draw(const Canvas& other, int x, int y);

    // The smallest rectangle holding every pixel that is not fully transparent once stored as
    // bytes; the whole canvas when every pixel is.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box&) const = default;
    };
    Box inkBounds() const;
    // Up to maxBands bands of whole rows, each cut to the columns of its visible pixels, that
    // hold every visible pixel in the least area; bands without any are left out.
    std::vector<Box> inkBands(int maxBands) const;
    // A copy of the rectangle (which lies inside the canvas).
    Canvas cropped(const Box& box) const;

    // The straight (not premultiplied) colour of a pixel; transparent outside the canvas.
    Rgbaf at(int x, int y) const;
    // Straight-alpha bytes R, G, B, A per pixel, rows top to bottom.
    std::vector<uint8_t> rgba8() const;

  private:
    // Each row's first and last visible column (first > last: none).
    struct RowInk {
        std::vector<int> first, last;
    };
    RowInk rowInk() const;

    void blend(int i, Rgbaf c, float coverage);
    int w_, h_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace contentgen
