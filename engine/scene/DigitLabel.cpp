/*
 * Draws a string as a row of textured quads, one for each byte, cut from a grid of equal cells in
 * one image. create checks the image and the cell size, setString derives the content size from
 * the text, and draw works the cells out anew on each call and sends all quads to the renderer in
 * one batch.
 */
#include "engine/scene/DigitLabel.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/QuadBuilder.h"

namespace kite {

DigitLabel* DigitLabel::create(const std::string& text, const std::string& imageName, int charWidth,
                               int charHeight, char firstChar) {
    Texture* texture = Director::shared().textures().addImage(imageName);
    if (!texture) return nullptr;
    if (charWidth <= 0 || charHeight <= 0) {
        warn("digit label: bad cell size %dx%d for %s", charWidth, charHeight, imageName.c_str());
        return nullptr;
    }
    auto* l = new DigitLabel();
    l->texture_ = texture;
    l->image_ = imageName;
    l->charW_ = charWidth;
    l->charH_ = charHeight;
    l->first_ = firstChar;
    l->setAnchorPoint({0.5f, 0.5f});
    // Needs the cell size set above, as it computes the content size from it.
    l->setString(text);
    l->autorelease();
    return l;
}

void DigitLabel::setString(const std::string& text) {
    text_ = text;
    setContentSize({static_cast<float>(charW_ * text.size()), static_cast<float>(charH_)});
}

void DigitLabel::draw(DrawContext& ctx, const Affine& world) {
    Size tex = texture_->pixelSize();
    // Zero when the image is narrower than one cell; the return below then keeps it from being a
    // divisor.
    int perRow = charW_ > 0 ? static_cast<int>(tex.width) / charW_ : 0;
    if (perRow <= 0 || text_.empty()) return;
    int rows = static_cast<int>(tex.height) / charH_;
    std::vector<Vertex> vertices;
    vertices.reserve(text_.size() * 6);
    Rgba c = tintOf(*this, ctx);
    for (size_t i = 0; i < text_.size(); ++i) {
        // Unsigned, so bytes above 127 do not turn negative. With first_ '0' and 5 cells per row,
        // '7' is cell 7: column 2, row 1.
        int cell = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(first_);
        if (cell < 0 || cell / perRow >= rows) continue;  // no cell for it: a blank
        float x = static_cast<float>((cell % perRow) * charW_),
              y = static_cast<float>((cell / perRow) * charH_);
        Vertex quad[6];
        // Placed by i, so a character without a cell still leaves its gap.
        buildQuad(quad, world, {static_cast<float>(i * charW_), 0, float(charW_), float(charH_)},
                  x / tex.width, y / tex.height, (x + charW_) / tex.width, (y + charH_) / tex.height, c);
        vertices.insert(vertices.end(), quad, quad + 6);
    }
    if (!vertices.empty()) ctx.renderer.drawTriangles(texture_.get(), vertices.data(), int(vertices.size()));
}

}  // namespace kite
