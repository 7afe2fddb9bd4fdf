/*
 * Makes sprites from a frame, a frame name or an image file, and turns the current frame into
 * triangles at draw time. Each factory builds an empty sprite and runs the matching init; the
 * inits all end in initWithFrame, which fails only on a null frame. Drawing then takes one of
 * three routes: a tinted box for a placeholder, one quad per piece for an unturned, unscaled frame
 * that has pieces, or a single quad otherwise.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FrameStore.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/QuadBuilder.h"

namespace kite {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return autoreleasing(new Sprite());
}

namespace {
template <class Init>
Sprite* makeSprite(Init init) {
    auto* s = Sprite::create();
    return init(*s) ? s : nullptr;
}
}  // namespace

Sprite* Sprite::createWithFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite& s) { return s.initWithFrameName(frameName); });
}

Sprite* Sprite::createWithFile(const std::string& imageName) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(imageName); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { return s.initWithFrame(frame); });
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setDisplayFrame(frame);
    return true;
}

// A missing or damaged picture still takes its place, so a button made of it can be pressed.
bool Sprite::initWithFrameName(const std::string& frameName) {
    FrameStore& frames = Director::shared().frames();
    SpriteFrame* frame = frames.frame(frameName);
    return initWithFrame(frame ? frame : frames.placeholder(frameName));
}

bool Sprite::initWithFile(const std::string& imageName) {
    Director& d = Director::shared();
    Texture* texture = d.textures().addImage(imageName);
    return initWithFrame(texture ? SpriteFrame::createWhole(imageName, texture)
                                 : d.frames().placeholder(imageName));
}

// The node takes the untrimmed size, so trimming does not shift its anchor or bounds. A null frame
// clears the picture but leaves the previous content size in place.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
    if (frame) setContentSize(frame->originalSize());
}

const std::string& Sprite::resourceName() const {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return frame_ ? frame_->name() : none;
}

namespace {

// A placeholder is a plain box: a dim fill inside a light edge, tinted like the picture would be.
constexpr Rgba kPlaceholderFill{96, 96, 112, 200};
constexpr Rgba kPlaceholderEdge{232, 232, 240, 255};
constexpr float kPlaceholderEdgeWidth = 2;

// Multiplies channels as fractions of 255, rounded to nearest: 232 with 128 gives (29696 + 127) /
// 255 = 116, and 255 leaves the other value unchanged.
Rgba times(Rgba a, Rgba b) {
    auto mix = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

void drawPlaceholder(DrawContext& ctx, const Affine& world, Size size, Rgba tint) {
    const float w = size.width, h = size.height, e = kPlaceholderEdgeWidth;
    Vertex quads[6 * 5];
    int n = 0;
    const Rgba edge = times(kPlaceholderEdge, tint);
    // The side strips stop short of the top and bottom ones, so no corner is covered twice. A 20
    // by 10 box gets a 16 by 6 fill and sides 6 high; a box 4 or less in either direction has no
    // room for a fill and is all edge colour.
    if (w > 2 * e && h > 2 * e) {
        buildQuad(quads + 6 * n++, world, {e, e, w - 2 * e, h - 2 * e}, 0, 0, 1, 1,
                  times(kPlaceholderFill, tint));
        for (const Rect& r :
             {Rect{0, 0, w, e}, Rect{0, h - e, w, e}, Rect{0, e, e, h - 2 * e}, Rect{w - e, e, e, h - 2 * e}})
            buildQuad(quads + 6 * n++, world, r, 0, 0, 1, 1, edge);
    } else {
        buildQuad(quads + 6 * n++, world, {0, 0, w, h}, 0, 0, 1, 1, edge);
    }
    ctx.renderer.drawTriangles(nullptr, quads, 6 * n);
}

}  // namespace

void Sprite::draw(DrawContext& ctx, const Affine& world) {
    if (!frame_) return;
    const Rgba tint = tintOf(*this, ctx);
    if (frame_->isPlaceholder()) {
        drawPlaceholder(ctx, world, frame_->originalSize(), tint);
        return;
    }
    // Upright at its own size every piece maps texel for texel as the whole would; turned or
    // scaled, the whole frame is one quad.
    const auto& pieces = frame_->pieces();
    // The comparison is exact: a factor of 1.001 already sends the sprite to the single quad,
    // while -1 still passes.
    const bool upright = world.b == 0 && world.c == 0 && std::abs(world.a) == 1 && std::abs(world.d) == 1;
    // buildFramePiece asserts that the frame is not rotated in its sheet, so that must be ruled
    // out here.
    if (!pieces.empty() && upright && !frame_->rotated()) {
        Vertex quads[6 * SpriteFrame::kMaxPieces];
        // The clamp keeps writes inside the fixed array; pieces past kMaxPieces are not drawn.
        const size_t n = std::min(pieces.size(), SpriteFrame::kMaxPieces);
        for (size_t i = 0; i < n; ++i)
            buildFramePiece(quads + 6 * i, *frame_, pieces[i], world, flipX(), flipY(), tint);
        ctx.renderer.drawTriangles(frame_->texture(), quads, static_cast<int>(6 * n));
        return;
    }
    Vertex quad[6];
    buildFrameQuad(quad, *frame_, world, flipX(), flipY(), tint);
    ctx.renderer.drawTriangles(frame_->texture(), quad, 6);
}

}  // namespace kite
