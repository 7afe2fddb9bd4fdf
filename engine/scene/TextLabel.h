/*
 * Declares a text node that renders when its string is set, not when drawn; font and font size
 * stay as given at creation.
 */
#pragma once
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

// Text in a TrueType font; "\n" breaks lines. The tint colours it.
class TextLabel : public Node {
  public:
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    ~TextLabel() override;
    const char* typeName() const override { return "TextLabel"; }
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontName() const { return font_; }
    float fontSize() const { return size_; }
    void draw(DrawContext& ctx, const Affine& world) override;

  private:
    TextLabel() = default;
    void render();
    void dropTexture();
    // Null when render() last ran without a renderer.
    RefPtr<Texture> texture_;
    std::string text_, font_;
    // The font size; Node's private size_ is a separate field holding the content size.
    float size_ = 0;
};

}  // namespace kite
