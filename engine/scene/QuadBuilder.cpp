#include "engine/scene/QuadBuilder.h"

#include <cassert>
#include <utility>

#include "engine/scene/Node.h"

namespace kite {

Rgba tintOf(const Node& node, const DrawContext& ctx) {
    Rgb c = node.color();
    return {c.r, c.g, c.b, static_cast<uint8_t>(node.opacity() * ctx.sceneAlpha + 0.5f)};
}

namespace {
Vertex corner(const Affine& world, float x, float y, float u, float v, Rgba c) {
    Vec2 p = world.apply({x, y});
    return {p.x, p.y, u, v, c};
}
}  // namespace

void buildQuad(Vertex out[6], const Affine& world, Rect r, float u0, float v0, float u1, float v1, Rgba c) {
    Vertex bl = corner(world, r.minX(), r.minY(), u0, v1, c);
    Vertex br = corner(world, r.maxX(), r.minY(), u1, v1, c);
    Vertex tl = corner(world, r.minX(), r.maxY(), u0, v0, c);
    Vertex tr = corner(world, r.maxX(), r.maxY(), u1, v0, c);
    out[0] = bl, out[1] = br, out[2] = tl, out[3] = tl, out[4] = br, out[5] = tr;
}

namespace {

// A picture's rectangle in its node's space: the trimmed rect placed by its offset, mirrored by the flips.
Rect placed(const SpriteFrame& f, bool flipX, bool flipY) {
    const Rect& r = f.rect();
    Size orig = f.originalSize();
    float x0 = (orig.width - r.size.width) / 2 + f.offset().x;
    float y0 = (orig.height - r.size.height) / 2 + f.offset().y;
    if (flipX) x0 = orig.width - (x0 + r.size.width);
    if (flipY) y0 = orig.height - (y0 + r.size.height);
    return {x0, y0, r.size.width, r.size.height};
}

Size texelsOf(const SpriteFrame& f) {
    Size tex = f.texture() ? f.texture()->pixelSize() : Size{1, 1};
    return {tex.width > 0 ? tex.width : 1, tex.height > 0 ? tex.height : 1};
}

}  // namespace

void buildFrameQuad(Vertex out[6], const SpriteFrame& f, const Affine& world, bool flipX, bool flipY,
                    Rgba c) {
    const Size tex = texelsOf(f);
    const float tw = tex.width, th = tex.height;
    const Rect& r = f.rect();
    const Rect local = placed(f, flipX, flipY);

    // Texture coordinates of the picture's corners: top-left, top-right, bottom-left, bottom-right.
    struct UV {
        float u, v;
    } tl, tr, bl, br;
    if (!f.rotated()) {
        float u0 = r.minX() / tw, u1 = r.maxX() / tw, v0 = r.minY() / th, v1 = r.maxY() / th;
        tl = {u0, v0}, tr = {u1, v0}, bl = {u0, v1}, br = {u1, v1};
    } else {
        // Stored turned a quarter clockwise: the picture's left edge runs along the region's top.
        float u0 = r.minX() / tw, u1 = (r.minX() + r.size.height) / tw;
        float v0 = r.minY() / th, v1 = (r.minY() + r.size.width) / th;
        tl = {u1, v0}, tr = {u1, v1}, bl = {u0, v0}, br = {u0, v1};
    }
    if (flipX) std::swap(tl, tr), std::swap(bl, br);
    if (flipY) std::swap(tl, bl), std::swap(tr, br);
    Vertex vbl = corner(world, local.minX(), local.minY(), bl.u, bl.v, c);
    Vertex vbr = corner(world, local.maxX(), local.minY(), br.u, br.v, c);
    Vertex vtl = corner(world, local.minX(), local.maxY(), tl.u, tl.v, c);
    Vertex vtr = corner(world, local.maxX(), local.maxY(), tr.u, tr.v, c);
    out[0] = vbl, out[1] = vbr, out[2] = vtl, out[3] = vtl, out[4] = vbr, out[5] = vtr;
}

void buildFramePiece(Vertex out[6], const SpriteFrame& f, const Rect& p, const Affine& world, bool flipX,
                     bool flipY, Rgba c) {
    assert(!f.rotated() && "pieces are drawn of upright frames only");
    const Size tex = texelsOf(f);
    const Rect& r = f.rect();
    const Rect whole = placed(f, flipX, flipY);
    // The piece's place in the whole, y up, mirrored with it.
    const float x0 = whole.minX() + (flipX ? r.size.width - p.maxX() : p.minX());
    const float y0 = whole.minY() + (flipY ? p.minY() : r.size.height - p.maxY());
    // Pieces of one picture sit side by side, each its own pair of triangles: a sample on the line
    // between two texels (a picture on a half pixel) must not go one way in one piece and the other
    // way in the next. Rasterisers take the pixels on a picture's left and bottom edges, so every
    // sample moves a hair right and up on the screen: the texel on that side, in every piece.
    constexpr float kTieBias = 1.f / 64;
    float u0 = r.minX() + p.minX(), u1 = r.minX() + p.maxX(), v0 = r.minY() + p.minY(),
          v1 = r.minY() + p.maxY();
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const float du = flipX ? -kTieBias : kTieBias, dv = flipY ? kTieBias : -kTieBias;  // texel rows run down
    buildQuad(out, world, {x0, y0, p.size.width, p.size.height}, (u0 + du) / tex.width,
              (v0 + dv) / tex.height, (u1 + du) / tex.width, (v1 + dv) / tex.height, c);
}

}  // namespace kite
