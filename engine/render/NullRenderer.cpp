#include "engine/render/NullRenderer.h"

#include <algorithm>

namespace kite {

bool NullRenderer::loadTexture(Texture& texture) {
    return texture.pixelSize().width > 0;
}

// A monospaced estimate: 0.6 em per character (a wide glyph counts double), 1.2 em per line.
Size NullRenderer::measureText(const std::string&, float fontSize, const std::string& text) {
    int lines = 1, column = 0, widest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++lines, column = 0;
            continue;
        }
        if (c >= 0xC0)
            column += (c >= 0xE0) ? 2 : 1;  // lead byte: CJK is three bytes and wide
        else if (c < 0x80)
            column += 1;
        widest = std::max(widest, column);
    }
    return {widest * fontSize * 0.6f, lines * fontSize * 1.2f};
}

bool NullRenderer::renderText(Texture& texture) {
    const auto& s = texture.textSource();
    texture.setPixelSize(measureText(s.font, s.fontSize, s.text));
    return true;
}

}  // namespace kite
