/*
 * Shows one sprite frame as textured triangles. The factories that take a frame, name or file all
 * end in initWithFrame, and so in setDisplayFrame, which keeps the frame and takes over its size.
 * draw then picks between the frame's pieces and a single quad.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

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
    // A failed sprite is not deleted here, since create() has already passed it through
    // autoreleasing.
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

bool Sprite::initWithFrameName(const std::string& frameName) {
    return initWithFrame(Director::shared().frames().frame(frameName));
}

bool Sprite::initWithFile(const std::string& imageName) {
    Texture* texture = Director::shared().textures().addImage(imageName);
    if (!texture) return false;
    return initWithFrame(SpriteFrame::createWhole(imageName, texture));
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
    // The original size, not the trimmed one, so frames trimmed differently keep the same anchor.
    // A null frame leaves the old size, and draw shows nothing.
    if (frame) setContentSize(frame->originalSize());
}

const std::string& Sprite::resourceName() const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    return frame_ ? frame_->name() : none;
}

void Sprite::draw(DrawContext& ctx, const Affine& world) {
    if (!frame_) return;
    const Rgba tint = tintOf(*this, ctx);
    // Upright at its own size every piece maps texel for texel as the whole would; turned or
    // scaled, the whole frame is one quad.
    const auto& pieces = frame_->pieces();
    // The comparison is exact: a mirrored axis, -1, still passes, while a scale of 2 or a slight
    // turn does not.
    const bool upright = world.b == 0 && world.c == 0 && std::abs(world.a) == 1 && std::abs(world.d) == 1;
    if (!pieces.empty() && upright && !frame_->rotated()) {
        Vertex quads[6 * SpriteFrame::kMaxPieces];
        // Caps the loop at what the stack array holds; at six vertices each, 3 pieces fill 18.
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
