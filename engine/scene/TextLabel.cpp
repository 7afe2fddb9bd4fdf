/*
 * Shows text as one quad over a texture made by the renderer. A new string goes through setString
 * to render, which drops the old texture, makes another and sizes the node to it.
 */
#include "engine/scene/TextLabel.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/QuadBuilder.h"

namespace kite {

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* l = new TextLabel();
    l->font_ = fontName;
    l->size_ = fontSize;
    l->setAnchorPoint({0.5f, 0.5f});
    // Comes after the font and size, because it renders at once with them.
    l->setString(text);
    l->autorelease();
    return l;
}

TextLabel::~TextLabel() {
    dropTexture();
}

void TextLabel::dropTexture() {
    // The renderer must unload the texture while texture_ still refers to it.
    if (texture_ && Director::shared().renderer()) Director::shared().renderer()->unloadTexture(*texture_);
    texture_ = RefPtr<Texture>();
}

void TextLabel::setString(const std::string& text) {
    // Unchanged text is still rendered if there is no texture, as after an earlier call without a
    // renderer.
    if (text == text_ && texture_) return;
    text_ = text;
    render();
}

void TextLabel::render() {
    dropTexture();
    Renderer* r = Director::shared().renderer();
    if (!r) {
        setContentSize({});
        return;
    }
    Size size = r->measureText(font_, size_, text_);
    texture_ = Texture::createFromText({font_, size_, text_}, size);
    // If rendering fails, the measured size stands in, so the label still takes up its space.
    if (!r->renderText(*texture_)) texture_->setPixelSize(size);
    setContentSize(texture_->pixelSize());
}

void TextLabel::draw(DrawContext& ctx, const Affine& world) {
    if (!texture_ || text_.empty()) return;
    Size s = contentSize();
    Vertex quad[6];
    buildQuad(quad, world, {0, 0, s.width, s.height}, 0, 0, 1, 1, tintOf(*this, ctx));
    ctx.renderer.drawTriangles(texture_.get(), quad, 6);
}

}  // namespace kite
