/*
 * Hands text to TtfText and packs the surface it returns into a DecodedPicture, converted to the
 * requested texel order and run through premultiply; size and missing character pass through as
 * they came.
 */
#include "engine/render/sdl/TtfTextRaster.h"

#include <algorithm>

namespace kite {

Size TtfTextRaster::measure(const std::string& font, float size, std::string_view text) {
    return text_.measure(font, size, text);
}

TextRaster::Rendered TtfTextRaster::render(const std::string& font, float size, std::string_view text,
                                           TexelOrder order) {
    const TtfText::Rendered drawn = text_.render(font, size, text);
    Rendered out{{}, drawn.size, drawn.missing};
    out.picture.order = order;
    // packSurface sets the order itself; without a surface the picture stays empty and keeps the
    // order set above.
    if (drawn.pixels) out.picture = packSurface(drawn.pixels.get(), order);
    return out;
}

DecodedPicture packSurface(SDL_Surface* surface, TexelOrder order) {
    DecodedPicture out;
    out.order = order;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(
        surface, order == TexelOrder::Bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        out.error = SDL_GetError();
        return out;
    }
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    out.pixels.resize(rowBytes * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface may pad its rows, so reading steps by pitch while the packed rows follow each
        // other at exactly width times 4 bytes.
        const auto* from = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy_n(from, rowBytes, out.pixels.data() + y * rowBytes);
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.opaque = premultiply(out.pixels);
    return out;
}

}  // namespace kite
