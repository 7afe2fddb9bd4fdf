/*
 * Holds the text work that needs no font library: decoding UTF-8, rounding sizes and settling line
 * metrics. Drawing is left to a subclass's render, which renderTexture calls before it hands the
 * size to the texture.
 */
#include "engine/render/TextRaster.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace kite {

TextRaster::Rendered TextRaster::renderTexture(Texture& texture, TexelOrder order, bool reportMissingGlyphs) {
    const Texture::TextSource& src = texture.textSource();
    Rendered text = render(src.font, src.fontSize, src.text, order);
    texture.setPixelSize(text.size);
    if (reportMissingGlyphs && text.missing) reportMissingGlyph(src, text.missing);
    return text;
}

// Needs one entry in used for each face. An empty chain leaves the line height at 0, so the text
// measures zero high.
void TextLines::settle(const std::vector<FaceMetrics>& chain, std::vector<bool> used) {
    if (chain.empty()) return;
    if (std::find(used.begin(), used.end(), true) == used.end()) used[0] = true;
    int descent = 0;
    for (size_t f = 0; f < chain.size(); ++f) {
        if (!used[f]) continue;
        ascent = std::max(ascent, chain[f].ascent);
        // A face's height can exceed ascent plus descent, and the gap goes below the baseline:
        // ascent 12, descent -3, height 16 give 4 here and a line of 17.
        descent = std::max({descent, -chain[f].descent, chain[f].height - chain[f].ascent});
    }
    // The lowest strokes (an underscore at small sizes) land a row below the face's descent.
    lineHeight = ascent + descent + 1;
}

// Needs i < s.size(). The lead byte's high bits give the length and each later byte adds six bits:
// C3 A9 has length 2, keeps 3 from the lead, and becomes 3 << 6 | 0x29 = U+00E9.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto more = static_cast<unsigned char>(s[i + k]);
        if ((more & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (more & 0x3F);
    }
    i += len;
    return code;
}

int textPointSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

void reportMissingGlyph(const Texture::TextSource& text, char32_t missing) {
    warn("text: no installed font has U+%04X, in \"%s\"", static_cast<unsigned>(missing), text.text.c_str());
}

}  // namespace kite
