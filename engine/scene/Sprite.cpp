#include "engine/scene/Sprite.h"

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
    if (frame) setContentSize(frame->originalSize());
}

const std::string& Sprite::resourceName() const {
    static const std::string none;
    return frame_ ? frame_->name() : none;
}

void Sprite::draw(DrawContext& ctx, const Affine& world) {
    if (!frame_) return;
    Vertex quad[6];
    buildFrameQuad(quad, *frame_, world, flipX(), flipY(), tintOf(*this, ctx));
    ctx.renderer.drawTriangles(frame_->texture(), quad, 6);
}

}  // namespace kite
