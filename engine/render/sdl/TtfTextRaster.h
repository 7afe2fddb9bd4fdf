#pragma once
#include <SDL.h>

#include "engine/render/TextRaster.h"
#include "engine/render/sdl/TtfText.h"

namespace kite {

// The GL renderer's texts through SDL_ttf: TtfText's layout and pixels, packed as GL takes them.
class TtfTextRaster : public TextRaster {
  public:
    Size measure(const std::string& font, float size, std::string_view text) override;
    Rendered render(const std::string& font, float size, std::string_view text, TexelOrder order) override;

  private:
    TtfText text_;
};

// A surface of any format (a rendered text) as GL takes it.
DecodedPicture packSurface(SDL_Surface* surface, TexelOrder order = TexelOrder::Rgba);

}  // namespace kite
