#include "engine/render/OpaqueCover.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kite {
namespace {

// A pixel counts only when its centre is this far inside the rectangle: the rasteriser's own
// rounding of the edges (fixed point, a few bits below the pixel) can never leave it out.
constexpr float kMargin = 1.f / 16;

}  // namespace

OpaqueCover::Box OpaqueCover::Box::operator&(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::optional<OpaqueCover::Box> OpaqueCover::quadPixels(const Vertex* v, const Mapping& map) {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 6; ++i) {
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
    }
    if (!(maxX > minX && maxY > minY)) return std::nullopt;
    // Every vertex on a corner; each triangle on three different corners, the two leaving out
    // opposite corners, so that they meet along a diagonal and fill the rectangle between them.
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        std::array<bool, 4> used{};
        for (int i = 0; i < 3; ++i) {
            const Vertex& p = v[t * 3 + i];
            const bool right = p.x == maxX, top = p.y == maxY;
            if ((!right && p.x != minX) || (!top && p.y != minY)) return std::nullopt;
            used[(right ? 1 : 0) + (top ? 2 : 0)] = true;
        }
        if (std::count(used.begin(), used.end(), true) != 3) return std::nullopt;
        missing[t] = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
    }
    if ((missing[0] ^ missing[1]) != 3) return std::nullopt;

    const float left = map.originX + minX * map.scaleX, right = map.originX + maxX * map.scaleX;
    const float top = map.originY - maxY * map.scaleY, bottom = map.originY - minY * map.scaleY;
    // Pixel c is in when left + margin ≤ c + ½ ≤ right − margin.
    Box box{static_cast<int>(std::ceil(left + kMargin - 0.5f)),
            static_cast<int>(std::ceil(top + kMargin - 0.5f)),
            static_cast<int>(std::floor(right - kMargin - 0.5f)) + 1,
            static_cast<int>(std::floor(bottom - kMargin - 0.5f)) + 1};
    if (box.empty()) return std::nullopt;
    return box;
}

bool OpaqueCover::add(const Box& box) {
    if (full()) return false;
    if (!box.empty()) boxes_.push_back(box);
    return true;
}

bool OpaqueCover::covers(const Box& target) const {
    if (target.empty()) return true;
    // Columns cut where a box starts or ends; each strip between two cuts must be covered top to
    // bottom by the boxes spanning it.
    std::vector<int> cuts{target.x0, target.x1};
    for (const Box& b : boxes_) {
        const Box in = b & target;
        if (in.empty()) continue;
        cuts.push_back(in.x0);
        cuts.push_back(in.x1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<int, int>> rows;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int x0 = cuts[i], x1 = cuts[i + 1];
        if (x0 < target.x0 || x1 > target.x1) continue;
        rows.clear();
        for (const Box& b : boxes_)
            if (b.x0 <= x0 && b.x1 >= x1) rows.emplace_back(b.y0, b.y1);
        std::sort(rows.begin(), rows.end());
        int reached = target.y0;
        for (auto [y0, y1] : rows) {
            if (y0 > reached) break;
            reached = std::max(reached, y1);
        }
        if (reached < target.y1) return false;
    }
    return true;
}

}  // namespace kite
