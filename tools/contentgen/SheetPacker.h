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

// The property-list sprite sheet (format 2) describing the packed frames.
std::string sheetPlist(const Atlas& atlas, const Sheet& sheet);

}  // namespace contentgen
