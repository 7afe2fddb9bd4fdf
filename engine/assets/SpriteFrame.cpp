/*
 * Builds sprite frames: create() fills a new object and hands it to autorelease, and the other
 * factories call it with an unrotated rect at the origin.
 */
#include "engine/assets/SpriteFrame.h"

namespace kite {

SpriteFrame* SpriteFrame::create(std::string name, Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    auto* f = new SpriteFrame();
    f->name_ = std::move(name);
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWhole(std::string name, Texture* texture) {
    // The texture is dereferenced here, so it must not be null.
    Size s = texture->pixelSize();
    return create(std::move(name), texture, {0, 0, s.width, s.height}, false, {}, s);
}

SpriteFrame* SpriteFrame::createPlaceholder(std::string name, Size size) {
    return create(std::move(name), nullptr, {0, 0, size.width, size.height}, false, {}, size);
}

}  // namespace kite
