#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DecodedPicture.h"
#include "engine/render/Texture.h"

namespace kite {

// What draws texts for the GL renderer: a chain of font files where every character takes the first
// font that has its glyph, "\n" breaking lines, left-aligned, sizes in points drawn one pixel per
// point. The desktop and the phone lay texts out with SDL_ttf, the browser with stb_truetype; layouts
// measure texts, so both keep one set of metrics.
class TextRaster {
  public:
    virtual ~TextRaster() = default;

    // The text's size: as wide as its widest line, a line's height for each line (an empty text
    // too); zero high when no font is installed.
    virtual Size measure(const std::string& font, float size, std::string_view text) = 0;

    struct Rendered {
        // White, coverage in alpha, premultiplied, in the order asked; no pixels when there is
        // nothing to draw, and an error when the pixels could not be made.
        DecodedPicture picture;
        Size size;             // the measure, pixels or none
        char32_t missing = 0;  // the first character no font provides, or 0
    };
    virtual Rendered render(const std::string& font, float size, std::string_view text, TexelOrder order) = 0;

    // A text texture's pixels: its size set from the layout, and the first character no font
    // provides named in the log when reportMissingGlyphs.
    Rendered renderTexture(Texture& texture, TexelOrder order, bool reportMissingGlyphs);
};

// A face's metrics at one size in whole pixels, rounded up as FreeType rounds them: ascent above
// the baseline, descent below it (negative), height from top to bottom.
struct FaceMetrics {
    int ascent = 0, descent = 0, height = 0;
};

// A laid-out text's lines: each a line high on one shared baseline, as wide as the widest.
struct TextLines {
    int width = 0, lineHeight = 0, ascent = 0, lines = 1;
    char32_t missing = 0;  // the first character no font provides, or 0
    int height() const { return lines * lineHeight; }
    Size size() const { return {static_cast<float>(width), static_cast<float>(height())}; }
    // Every line shares one baseline and height from the faces of the chain this text uses (the
    // first when it uses none), so a mixed Latin/Chinese line and a Latin-only line stack evenly.
    void settle(const std::vector<FaceMetrics>& chain, std::vector<bool> used);
};

// One character at s[i], advancing i. A malformed byte reads as U+FFFD and is skipped alone.
char32_t nextCodePoint(std::string_view s, size_t& i);
// The whole point size a font is opened at: fonts are drawn one pixel per point.
int textPointSize(float size);

// The log line for a text with a character no installed font has.
void reportMissingGlyph(const Texture::TextSource& text, char32_t missing);

}  // namespace kite
