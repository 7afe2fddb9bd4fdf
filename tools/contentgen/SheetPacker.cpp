/*
 * Places rectangles on a power-of-two sheet and describes the result as a property list.
 * packShelves sorts the rectangles by height and offers candidate sheets to tryPack, from the
 * smallest area up, until one holds them all. sheetPlist then joins frames, places and trims by
 * index, so the sizes packed must be the trimmed ones, in frame order.
 */
#include "tools/contentgen/SheetPacker.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace contentgen {
namespace {

// Fills rows from left to right, opening a new one below when the width runs out. Padding goes
// between rectangles, not along the sheet's edges. With padding 2 and width 64, three pieces 30
// wide and 20, 10 and 10 high land at (0,0), (32,0) and (0,22). A failed try leaves out half
// filled; the next one resets it.
bool tryPack(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, int padding,
             int width, int height, Sheet& out) {
    out.width = width;
    out.height = height;
    out.places.assign(sizes.size(), {0, 0});
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        auto [w, h] = sizes[i];
        // Tested before wrapping, since a new row would not help a piece wider than the sheet.
        if (w > width) return false;
        if (x + w > width) {
            y += shelf + padding;
            x = shelf = 0;
        }
        if (y + h > height) return false;
        out.places[i] = {x, y};
        x += w + padding;
        shelf = std::max(shelf, h);
    }
    return true;
}

// Works one character at a time, so the ampersand of an entity just written is not escaped again.
// Quotes stay as they are, because the results go into element text and not into attributes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Sorts indices rather than sizes, so places keep the input order. Tallest first means the first
// piece of a row sets its height. An empty input gives a 1 by 1 sheet.
std::optional<Sheet> packShelves(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a].second > sizes[b].second; });

    // Every power-of-two size, smallest area first; at equal area the squarer one, then the wider.
    std::vector<std::pair<int, int>> candidates;
    for (int w = 1; w <= maxSide; w *= 2)
        for (int h = 1; h <= maxSide; h *= 2) candidates.emplace_back(w, h);
    // For area 8, 4x2 comes first, then 2x4, 8x1 and 1x8.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long long areaA = 1LL * a.first * a.second, areaB = 1LL * b.first * b.second;
        if (areaA != areaB) return areaA < areaB;
        int skewA = std::abs(a.first - a.second), skewB = std::abs(b.first - b.second);
        if (skewA != skewB) return skewA < skewB;
        return a.first > b.first;
    });
    // The bare area without padding is a lower bound, used to skip sheets that cannot possibly
    // fit.
    long long need = 0;
    for (auto [w, h] : sizes) need += 1LL * w * h;
    Sheet sheet;
    for (auto [w, h] : candidates)
        if (1LL * w * h >= need && tryPack(sizes, order, padding, w, h, sheet)) return sheet;
    return std::nullopt;
}

std::string sheetPlist(const Atlas& atlas, const Sheet& sheet, const std::vector<Trim>& trims) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\"><dict>\n"
        << "  <key>frames</key><dict>\n";
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const Picture& f = atlas.frames[i];
        const Sheet::Place& p = sheet.places[i];
        const Trim& t = trims[i];
        // The offset runs from the whole picture's centre to the kept rectangle's, y up: halves
        // of whole pixels, written exactly.
        const double offsetX = t.x + t.width / 2.0 - f.width / 2.0;
        // If only the top 20 rows of a picture 40 high are kept, this gives 20 - (0 + 10) = 10,
        // upwards.
        const double offsetY = f.height / 2.0 - (t.y + t.height / 2.0);
        out << "    <key>" << escape(f.name) << "</key><dict>\n"
            << "      <key>frame</key><string>{{" << p.x << ',' << p.y << "},{" << t.width << ',' << t.height
            << "}}</string>\n"
            << "      <key>offset</key><string>{" << offsetX << ',' << offsetY << "}</string>\n"
            << "      <key>rotated</key><false/>\n";
        // The key is left out altogether when a trim has no pieces.
        if (!t.pieces.empty()) {
            out << "      <key>pieces</key><array>";
            for (const Trim::Piece& piece : t.pieces)
                out << "<string>{{" << piece.x << ',' << piece.y << "},{" << piece.width << ','
                    << piece.height << "}}</string>";
            out << "</array>\n";
        }
        // This rectangle lies in the untrimmed picture, whereas "frame" above gives the same size
        // at its place on the sheet.
        out << "      <key>sourceColorRect</key><string>{{" << t.x << ',' << t.y << "},{" << t.width << ','
            << t.height << "}}</string>\n"
            << "      <key>sourceSize</key><string>{" << f.width << ',' << f.height << "}</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n"
        << "  <key>metadata</key><dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>textureFileName</key><string>" << escape(atlas.texture) << "</string>\n"
        << "    <key>size</key><string>{" << sheet.width << ',' << sheet.height << "}</string>\n"
        << "  </dict>\n"
        << "</dict></plist>\n";
    return out.str();
}

}  // namespace contentgen
