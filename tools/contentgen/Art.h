#pragma once
#include <string>

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Captions.h"
#include "tools/contentgen/Manifest.h"

namespace contentgen {

// Draws the placeholder art: one look per kind of thing (creatures for enemies, glowing dots for
// bullets, coins and gems for items, rounded captioned buttons, framed panels …), varied by
// shape, colour and animation phase.
class Artist {
  public:
    explicit Artist(Captions& captions) : captions_(captions) {}

    // False (with error naming the picture) when the kind is not one the artist knows.
    bool draw(const Picture& picture, Canvas& canvas, std::string& error);
    void drawDigits(const DigitStrip& strip, Canvas& canvas);
    static bool knowsKind(const std::string& kind);

  private:
    Captions& captions_;
};

}  // namespace contentgen
