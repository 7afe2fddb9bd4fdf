#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextRaster.h"

namespace kite {

// Texts through stb_truetype, for a build without SDL_ttf: the same chain of font files as the
// desktop's (findFontFiles; index 0 of a collection) and, as closely as stb allows, FreeType's
// metrics through SDL_ttf: layouts measure texts, so a label must come out the size it does there.
// The em is scaled to the point size, ascent and descent round up as FreeType's do, advances round
// to whole pixels as hinting leaves them, and every line shares one baseline. No pair kerning: SDL_ttf
// as the desktop has it measures DejaVu's kerned pairs ("AV", "To") at their plain advances.
class StbText : public TextRaster {
  public:
    StbText();
    ~StbText() override;
    StbText(const StbText&) = delete;
    StbText& operator=(const StbText&) = delete;

    Size measure(const std::string& font, float size, std::string_view text) override;
    Rendered render(const std::string& font, float size, std::string_view text, TexelOrder order) override;

  private:
    struct Face;  // one font file, read whole
    struct Sized {
        const Face* face;
        float scale;
        FaceMetrics metrics;
    };
    struct Glyph {
        const Sized* font;
        int index;  // 0: the face's missing-glyph box
        int x, line;
    };
    struct Layout : TextLines {
        std::vector<Glyph> glyphs;
    };

    Layout layout(const std::string& font, float size, std::string_view text);
    const std::vector<Sized>& chain(const std::string& font, int pointSize);
    const Face* face(const std::string& file);

    std::map<std::string, std::vector<std::string>> files_;
    std::map<std::string, std::unique_ptr<Face>> faces_;  // null: the file would not open
    std::map<std::pair<std::string, int>, std::vector<Sized>> chains_;
};

}  // namespace kite
