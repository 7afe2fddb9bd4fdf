/*
 * Paints a layer's content rectangle in one colour: create() splits the given colour into the
 * node's colour and opacity, and draw() joins them again through tintOf() for a quad drawn without
 * a texture.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/core/Director.h"
#include "engine/scene/QuadBuilder.h"

namespace kite {

ColorLayer* ColorLayer::create(Rgba color) {
    return create(color, Director::shared().winSize());
}

ColorLayer* ColorLayer::create(Rgba color, Size size) {
    auto* l = new ColorLayer();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize(size);
    l->autorelease();
    return l;
}

void ColorLayer::draw(DrawContext& ctx, const Affine& world) {
    Vertex quad[6];
    Size s = contentSize();
    buildQuad(quad, world, {0, 0, s.width, s.height}, 0, 0, 1, 1, tintOf(*this, ctx));
    ctx.renderer.drawTriangles(nullptr, quad, 6);
}

}  // namespace kite
