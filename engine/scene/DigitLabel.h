#pragma once
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

// Text drawn from a strip of equal character cells (the ten digits side by side): cell i shows the
// character firstChar + i.
class DigitLabel : public Node {
  public:
    // nullptr (and a log line) when the image is missing.
    static DigitLabel* create(const std::string& text, const std::string& imageName, int charWidth,
                              int charHeight, char firstChar);
    const char* typeName() const override { return "DigitLabel"; }
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& imageName() const { return image_; }
    int charWidth() const { return charW_; }
    int charHeight() const { return charH_; }
    void draw(DrawContext& ctx, const Affine& world) override;

  private:
    DigitLabel() = default;
    RefPtr<Texture> texture_;
    std::string text_, image_;
    int charW_ = 0, charH_ = 0;
    char first_ = '0';
};

}  // namespace kite
