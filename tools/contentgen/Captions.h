#pragma once
#include <map>
#include <memory>
#include <string>

#include "tools/contentgen/Canvas.h"

struct _TTF_Font;

namespace contentgen {

enum class Align { left, center, right };
Align alignFrom(const std::string& name);

// Draws words into pictures with one TrueType face, fitting each text into a box.
class Captions {
  public:
    // False when the font cannot be opened (SDL_ttf must be initialised).
    bool open(const std::string& fontFile);
    ~Captions();

    // The text at the largest size that fits the box (up to maxSize), wrapped onto two or three
    // lines when one would be too small, with a dark outline so it reads on any background.
    void draw(Canvas& canvas, const std::string& text, int x, int y, int w, int h, Rgbaf colour,
              Align align = Align::center, int maxSize = 64, bool outline = true);
    // One digit filling a cell of a digit strip; every digit of a strip gets the same size and baseline.
    void drawDigits(Canvas& canvas, int cellWidth, Rgbaf colour);

  private:
    struct FontCloser {
        void operator()(_TTF_Font* f) const;
    };
    using Font = std::unique_ptr<_TTF_Font, FontCloser>;
    _TTF_Font* font(int size, int outline);
    bool measure(const std::string& text, int size, int& w, int& h);
    void drawLine(Canvas& canvas, const std::string& text, int size, int x, int y, Rgbaf colour,
                  bool outline);

    std::string file_;
    std::map<std::pair<int, int>, Font> fonts_;
};

}  // namespace contentgen
