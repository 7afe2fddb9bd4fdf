#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/CaptionFaces.h"

struct _TTF_Font;

namespace contentgen {

enum class Align { left, center, right };
Align alignFrom(const std::string& name);

// Draws words into pictures, fitting each text into a box: Latin in the display face, any
// character it lacks in the first fallback face that has it. Keeps a record of every caption
// drawn with how well its letters stand out from what surrounds them.
class Captions {
  public:
    // False (with error) when a face cannot be opened (SDL_ttf must be initialised).
    bool open(std::vector<FaceFile> faces, std::string& error);
    ~Captions();

    // The text at the largest size that fits the box (up to maxSize), wrapped onto two or three
    // lines when one would be too small, with a dark outline so it reads on any background.
    void draw(Canvas& canvas, const std::string& text, int x, int y, int w, int h, Rgbaf colour,
              Align align = Align::center, int maxSize = 64, bool outline = true);
    // The ten digits, one filling each cell of a digit strip, on one baseline at one size.
    void drawDigits(Canvas& canvas, int cellWidth, Rgbaf colour);

    struct Drawn {
        std::string picture, text;
        // The contrast of the letters against the pixels around them, laid over black and over
        // white where those are not opaque; nine in ten of those pixels contrast at least this much.
        double contrast = 0;
    };
    // Names the picture that the next captions are drawn into.
    void setPicture(const std::string& name) { picture_ = name; }
    const std::vector<Drawn>& drawn() const { return drawn_; }

  private:
    struct FontCloser {
        void operator()(_TTF_Font* f) const;
    };
    using Font = std::unique_ptr<_TTF_Font, FontCloser>;
    struct Run {
        size_t face;
        std::string text;
    };
    struct Mask {
        std::vector<uint8_t> alpha;
        int w = 0, h = 0, x = 0, y = 0;  // where it goes on the canvas
    };
    struct Extent {
        int width = 0, above = 0, below = 0;  // pixels right of, above and below the pen's baseline
    };

    _TTF_Font* font(size_t face, int size, int outline);
    std::vector<Run> runs(const std::string& line);
    bool measure(const std::string& line, int size, Extent& e);
    Mask render(_TTF_Font* f, const std::string& text, int x, int y);
    struct Line {
        std::vector<Mask> outlines, fills;
        void shift(int dx, int dy);
    };
    // The masks of one line with its pen starting at x on the baseline.
    Line layOut(const std::string& line, int size, int x, int baseline, bool outline);
    void paint(Canvas& canvas, const Line& line, Rgbaf colour);
    static void addFoot(Line& line, int cellX, int cellWidth, int outline);
    void record(const Canvas& canvas, const std::string& text, const std::vector<Mask>& fills, Rgbaf colour,
                bool outline, int size);

    std::vector<FaceFile> faces_;
    std::map<std::tuple<size_t, int, int>, Font> fonts_;
    std::string picture_;
    std::vector<Drawn> drawn_;
};

}  // namespace contentgen
