#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/contentgen/Manifest.h"

namespace contentgen {

struct Sheet {
    int width = 0, height = 0;  // powers of two
    struct Place {
        int x, y;
    };
    std::vector<Place> places;  // one per frame, in the frames' order; top-left origin
};

// Packs rectangles (w, h) on shelves, tallest first, with the given gap between them and no
// rotation, into the smallest power-of-two texture up to maxSide × maxSide. Nothing when they do
// not fit.
std::optional<Sheet> packShelves(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide);

// Where a frame's pixels lie in its untrimmed picture (top-left origin): the sheet holds only the
// rectangle around its visible pixels, and the frame list says where it sits in the whole.
struct Trim {
    int x = 0, y = 0, width = 0, height = 0;
    // Rectangles of the kept one (its own top-left origin) that hold all its visible pixels, when
    // drawing only them saves enough; empty otherwise.
    struct Piece {
        int x, y, width, height;
    };
    std::vector<Piece> pieces;
};

// The property-list sprite sheet (format 2) describing the packed frames, one trim per frame.
std::string sheetPlist(const Atlas& atlas, const Sheet& sheet, const std::vector<Trim>& trims);

}  // namespace contentgen
