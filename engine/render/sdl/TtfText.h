#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlHandles.h"

namespace kite {

// Text through SDL2_ttf over a chain of font files (findFontFiles): every character takes the
// first font of the chain that has its glyph, so Latin comes from the game's face and Chinese from
// the fallback. "\n" breaks lines, left-aligned. Sizes are points, drawn one pixel per point.
class TtfText {
  public:
    TtfText();
    TtfText(const TtfText&) = delete;
    TtfText& operator=(const TtfText&) = delete;

    Size measure(const std::string& font, float size, std::string_view text);
    struct Rendered {
        SurfacePtr pixels;  // white, coverage in alpha (ARGB8888); null when there is nothing to draw
        Size size;          // zero height when no font is installed
        char32_t missing;   // the first character no font provides, or 0
    };
    Rendered render(const std::string& font, float size, std::string_view text);
    // A text texture's pixels, as both backends make them: its size set from the layout, and the
    // first character no font provides named in the log when reportMissingGlyphs.
    Rendered renderTexture(Texture& texture, bool reportMissingGlyphs);
    // The first character of text that no font of the chain provides, or 0 when all are there.
    char32_t firstMissingGlyph(const std::string& font, float size, std::string_view text);

  private:
    struct Library {
        Library();
        ~Library();
        bool ok = false;
    };
    struct Run {
        TTF_Font* font;
        std::string utf8;
        int x, line;
    };
    struct Layout : TextLines {
        std::vector<Run> runs;
    };

    Layout layout(const std::string& font, float size, std::string_view text);
    const std::vector<TTF_Font*>& chain(const std::string& font, int pointSize);

    Library library_;  // first member: outlives every font
    std::map<std::string, std::vector<std::string>> files_;
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::map<std::pair<std::string, int>, std::vector<TTF_Font*>> chains_;
};

}  // namespace kite
