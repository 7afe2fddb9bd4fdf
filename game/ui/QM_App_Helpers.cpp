// The label, sprite and sound helpers every screen builds with.
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/state/QM_App.h"
#include "game/ui/Fonts.h"

using kite::Vec2;

// The name is relative to the sound folder: "hit.wav" becomes "sound/hit.wav". With soundOn false,
// no path is built and nothing plays.
void QM_App::tw_playEffect(const char* name) {
    if (!soundOn) return;
    char path[100];
    std::snprintf(path, sizeof path, "sound/%s", name);
    kite::Director::shared().audio().playEffect(path);
}

// Shows value as digit pictures cut from one image. The cells start at '0' and there are only ten,
// so a minus sign has no picture and value should not be negative. Returns nullptr, with nothing
// added to parent, when the sprite or the label cannot be made.
kite::DigitLabel* QM_App::addNum(kite::Node* parent, int value, const char* image, Vec2 position, Vec2 anchor,
                                 int z, int tag) {
    char text[100];
    std::snprintf(text, sizeof text, "%d", value);
    // The strip holds the ten digits in equal cells.
    kite::Sprite* measure = kite::Sprite::createWithFile(image);
    if (!measure) return nullptr;
    kite::Size strip = measure->contentSize();
    // A strip 200 wide gives cells of 20; the cast drops a fraction, so a width of 205 also gives
    // 20. Strip widths should be multiples of ten.
    auto* label = kite::DigitLabel::create(text, image, static_cast<int>(strip.width / 10),
                                           static_cast<int>(strip.height), '0');
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z, tag);
    return label;
}

kite::TextLabel* QM_App::addString(kite::Node* parent, const char* text, float size, kite::Rgb colour,
                                   Vec2 position, Vec2 anchor, int z, int tag) {
    auto* label = kite::TextLabel::create(text, fonts::kGameFont, size);
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z, tag);
    return label;
}

// Unlike addNum, this draws with the text font, so it does not depend on a digit strip and the
// minus sign of a negative value stays in the text.
kite::TextLabel* QM_App::addNumTTF(kite::Node* parent, int value, float size, kite::Rgb colour, Vec2 position,
                                   Vec2 anchor, int z, int tag) {
    char text[100];
    std::snprintf(text, sizeof text, "%d", value);
    return addString(parent, text, size, colour, position, anchor, z, tag);
}

// Here frame names a sprite frame, not an image file as in addNum. A missing one gives nullptr and
// leaves parent unchanged, so callers must test the result before using it.
kite::Sprite* QM_App::addImage(kite::Node* parent, const char* frame, Vec2 position, Vec2 anchor, int z,
                               int tag, bool flipX) {
    kite::Sprite* sprite = kite::Sprite::createWithFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setFlipX(flipX);
    parent->addChild(sprite, z, tag);
    return sprite;
}

kite::Sprite* QM_App::addImage_ex(kite::Node* parent, const char* frame, Vec2 position, Vec2 anchor, int z,
                                  int tag, bool flipX, float scale) {
    kite::Sprite* sprite = addImage(parent, frame, position, anchor, z, tag, flipX);
    // addImage may have returned nullptr, which is passed on to the caller.
    if (sprite) sprite->setScale(scale);
    return sprite;
}
