#pragma once
#include "engine/scene/Layer.h"

namespace kite {

// A flat colour over its content size (the whole window by default).
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Rgba color);
    static ColorLayer* create(Rgba color, Size size);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(DrawContext& ctx, const Affine& world) override;

  private:
    ColorLayer() = default;
};

}  // namespace kite
