/*
 * Rasterises signed-distance shapes into a premultiplied float buffer, composites masks and other
 * canvases over it, and exports straight-alpha bytes. A shape is a closure that returns a
 * distance. fill() samples it at pixel centres, turns the distance into coverage and passes colour
 * and coverage to blend(), which backgrounds and masks also go through. The ink queries round
 * alpha to a byte just as rgba8() does, so a pixel counts as visible exactly when its exported
 * alpha is non-zero.
 */
#include "tools/contentgen/Canvas.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace contentgen {
namespace {

// Clamping comes first because an out-of-range value would wrap in the cast. Rounding is to
// nearest: 0.5 gives 128, and an alpha below about 0.002 becomes 0.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

Rgbaf rgba(Colour c, float alpha) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, alpha};
}

Rgbaf shade(Rgbaf c, float amount) {
    float target = amount > 0 ? 1.f : 0.f;
    float t = std::min(1.f, std::abs(amount));
    return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

Rgbaf withAlpha(Rgbaf c, float alpha) {
    c.a = alpha;
    return c;
}

Rgbaf mix(Rgbaf a, Rgbaf b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace sdf {

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle distance: exact enough for one-pixel anti-aliasing.
    float k = std::min(rx, ry);
    // Scaling by the smaller radius can make the distance short but never long, which the block
    // skipping in fill() relies on. With radii 20 and 10, a point 10 pixels beyond the long end
    // gives (1.5 - 1) * 10 = 5.
    return [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * k; };
}

Sdf box(float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2;
    // Limiting the radius to half the shorter side keeps hx and hy from going negative; a larger
    // radius simply gives fully rounded ends.
    float r = std::min({radius, w / 2, h / 2});
    float hx = w / 2 - r, hy = h / 2 - r;
    return [=](float px, float py) {
        float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        // The first term measures outside the inner box, corners included; the second is negative
        // only inside it. For a 10 by 6 box with radius 1, the centre gives 0 - 2 - 1 = -3, the
        // distance to the nearest side.
        return outside + std::min(std::max(qx, qy), 0.f) - r;
    };
}

Sdf capsule(float x0, float y0, float x1, float y1, float r) {
    float dx = x1 - x0, dy = y1 - y0;
    // The floor avoids dividing by zero when both ends coincide; t is then 0 and the capsule
    // becomes a circle.
    float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    return [=](float x, float y) {
        float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.f, 1.f);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - r;
    };
}

Sdf polygon(std::vector<float> xy) {
    return [xy = std::move(xy)](float x, float y) {
        size_t n = xy.size() / 2;
        float best = 1e9f;
        bool inside = false;
        // j trails i by one vertex, so the first pass handles the closing edge from the last point
        // back to the first.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
            float ex = bx - ax, ey = by - ay;
            float t =
                std::clamp(((x - ax) * ex + (y - ay) * ey) / std::max(ex * ex + ey * ey, 1e-6f), 0.f, 1.f);
            best = std::min(best, std::hypot(x - (ax + t * ex), y - (ay + t * ey)));
            // Each edge crossed to the right of the point flips inside. Comparing with > on both
            // ends counts a shared vertex once and rules out horizontal edges, so ey is never zero
            // in the division.
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf ring(Sdf shape, float halfWidth) {
    return [=](float x, float y) { return std::abs(shape(x, y)) - halfWidth; };
}

Sdf grow(Sdf shape, float amount) {
    return [=](float x, float y) { return shape(x, y) - amount; };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, so the maximum is negative only where a point is in
    // a and not in b.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

}  // namespace sdf

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.f) {}

// Takes a straight colour and composites it over the premultiplied pixel i, which must be in
// range. Half-opaque red over opaque blue gives r 0.5, b 0.5, a 1.
void Canvas::blend(int i, Rgbaf c, float coverage) {
    float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0) return;
    float* p = &px_[static_cast<size_t>(i) * 4];
    float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Canvas::fill(const Sdf& shape, const Paint& paint, float opacity) {
    // Distances never overstate how far the edge is, so a block whose centre lies farther out
    // than its half diagonal (plus a margin) holds no covered pixel and is skipped.
    constexpr int kBlock = 8;
    constexpr float kReach = kBlock * 0.7072f + 2;
    for (int by = 0; by < h_; by += kBlock) {
        for (int bx = 0; bx < w_; bx += kBlock) {
            if (shape(bx + kBlock / 2.f, by + kBlock / 2.f) > kReach) continue;
            for (int y = by; y < std::min(by + kBlock, h_); ++y) {
                for (int x = bx; x < std::min(bx + kBlock, w_); ++x) {
                    float fx = x + 0.5f, fy = y + 0.5f;
                    float d = shape(fx, fy);
                    if (d >= 0.5f) continue;
                    // Coverage falls from 1 to 0 as d goes from -0.5 to 0.5, so a pixel centred on
                    // the edge is half covered.
                    blend(y * w_ + x, paint(fx, fy), std::min(1.f, 0.5f - d) * opacity);
                }
            }
        }
    }
}

void Canvas::fill(const Sdf& shape, Rgbaf colour, float opacity) {
    fill(
        shape, [colour](float, float) { return colour; }, opacity);
}

void Canvas::paintAll(const Paint& paint) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) blend(y * w_ + x, paint(x + 0.5f, y + 0.5f), 1);
}

void Canvas::blendMask(const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0, Rgbaf colour) {
    // Starting at -y0 or -x0 skips mask pixels above or left of the canvas: with x0 = -3, drawing
    // begins at mask column 3.
    for (int y = std::max(0, -y0); y < mh && y0 + y < h_; ++y)
        for (int x = std::max(0, -x0); x < mw && x0 + x < w_; ++x)
            if (uint8_t m = mask[static_cast<size_t>(y) * mw + x])
                blend((y0 + y) * w_ + x0 + x, colour, m / 255.f);
}

void Canvas::draw(const Canvas& other, int x0, int y0) {
    for (int y = 0; y < other.h_ && y0 + y < h_; ++y) {
        for (int x = 0; x < other.w_ && x0 + x < w_; ++x) {
            if (x0 + x < 0 || y0 + y < 0) continue;
            const float* s = &other.px_[(static_cast<size_t>(y) * other.w_ + x) * 4];
            float* d = &px_[(static_cast<size_t>(y0 + y) * w_ + x0 + x) * 4];
            float keep = 1 - s[3];
            // The source is already premultiplied, so it is added as it stands; blend() would
            // multiply by alpha a second time. Transparent source pixels leave this canvas
            // showing.
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
    }
}

Canvas::RowInk Canvas::rowInk() const {
    // A blank row keeps first = w_ and last = -1, values that drop out of the min and max taken
    // over several rows.
    RowInk ink{std::vector<int>(h_, w_), std::vector<int>(h_, -1)};
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (toByte(px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3]) != 0) {
                ink.first[y] = std::min(ink.first[y], x);
                ink.last[y] = std::max(ink.last[y], x);
            }
    return ink;
}

Canvas::Box Canvas::inkBounds() const {
    const RowInk ink = rowInk();
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        if (ink.last[y] >= 0) {
            x0 = std::min(x0, ink.first[y]), x1 = std::max(x1, ink.last[y]);
            y0 = std::min(y0, y), y1 = y;
        }
    if (x1 < 0) return {0, 0, w_, h_};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<Canvas::Box> Canvas::inkBands(int maxBands) const {
    const auto [first, last] = rowInk();
    const auto band = [&](int y0, int y1) {
        Box b{w_, y0, 0, y1 - y0};
        int right = -1;
        for (int y = y0; y < y1; ++y) b.x = std::min(b.x, first[y]), right = std::max(right, last[y]);
        b.width = right < 0 ? 0 : right - b.x + 1;
        return b;
    };
    // cost[k][y]: the least area of k bands over rows 0..y-1; cut[k][y]: where the last one starts.
    constexpr long kNone = LONG_MAX / 2;
    const int bands = std::max(1, maxBands);
    // Dynamic programming over row prefixes. The bands cover the rows without gaps, so a blank
    // stretch between inked ones takes a band of its own at no cost. With ink 10 columns wide in
    // rows 0-1 and 10-11 of 12, one or two bands cost 120 and three cost 40.
    std::vector<std::vector<long>> cost(bands + 1, std::vector<long>(h_ + 1, kNone));
    std::vector<std::vector<int>> cut(bands + 1, std::vector<int>(h_ + 1, 0));
    cost[0][0] = 0;
    for (int k = 1; k <= bands; ++k)
        for (int y1 = 1; y1 <= h_; ++y1) {
            // The band y0..y1 grows upwards one row at a time.
            int left = w_, right = -1;
            for (int y0 = y1 - 1; y0 >= 0; --y0) {
                // The extent must take in this row before the continue below, since bands starting
                // higher up contain it too.
                left = std::min(left, first[y0]), right = std::max(right, last[y0]);
                if (cost[k - 1][y0] == kNone) continue;
                const long area = right < 0 ? 0 : static_cast<long>(right - left + 1) * (y1 - y0);
                if (cost[k - 1][y0] + area < cost[k][y1])
                    cost[k][y1] = cost[k - 1][y0] + area, cut[k][y1] = y0;
            }
        }
    int best = 1;
    // The strict comparison settles ties in favour of fewer bands.
    for (int k = 2; k <= bands; ++k)
        if (cost[k][h_] < cost[best][h_]) best = k;
    std::vector<Box> out;
    // Walks back from the bottom: each band's start is the end of the one above. y1 must be
    // updated before k drops, because it reads the cut for the current k. Inserting at the front
    // leaves the result ordered top to bottom.
    for (int k = best, y1 = h_; k > 0 && y1 > 0; y1 = cut[k][y1], --k)
        if (const Box b = band(cut[k][y1], y1); b.width > 0) out.insert(out.begin(), b);
    return out;
}

Canvas Canvas::cropped(const Box& box) const {
    assert(box.x >= 0 && box.y >= 0 && box.width >= 0 && box.height >= 0 && box.x + box.width <= w_ &&
           box.y + box.height <= h_);
    Canvas out(box.width, box.height);
    for (int y = 0; y < box.height; ++y) {
        const auto from = px_.begin() + (static_cast<std::ptrdiff_t>(box.y + y) * w_ + box.x) * 4;
        std::copy(from, from + box.width * 4,
                  out.px_.begin() + static_cast<std::ptrdiff_t>(y) * box.width * 4);
    }
    return out;
}

Rgbaf Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // Nearly transparent pixels are not divided by their alpha; their colour reads as black.
    float inv = p[3] > 1e-6f ? 1 / p[3] : 0;
    return {p[0] * inv, p[1] * inv, p[2] * inv, p[3]};
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        float inv = a > 1e-6f ? 1 / a : 0;
        out[i] = toByte(px_[i] * inv);
        out[i + 1] = toByte(px_[i + 1] * inv);
        out[i + 2] = toByte(px_[i + 2] * inv);
        out[i + 3] = toByte(a);
    }
    return out;
}

}  // namespace contentgen
