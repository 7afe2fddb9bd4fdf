// The pack as contentgen draws it: every frame in its sheet is its picture trimmed to its visible
// pixels, every caption reads against what it sits on (and the contrast measure itself), characters the
// display face lacks come from the CJK face, digit strips' glyphs fill their cells, and pictures leave room
// for what their screens lay over them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "game/ui/LabelColours.h"
#include "tools/contentgen/Art.h"
#include "tools/contentgen/CaptionFaces.h"
#include "tools/contentgen/Contrast.h"
#include "tools/contentgen/Manifest.h"

namespace {

using namespace contentgen;

constexpr double kReadable = 4.5;

Manifest load() {
    std::string error;
    std::optional<Manifest> m = loadManifest(WYRMWING_MANIFEST, error);
    EXPECT_TRUE(m) << error;
    return m.value_or(Manifest{});
}

Rgbaf hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1};
}

struct Pair {
    uint32_t a, b;
    double ratio;
};

TEST(Contrast, MatchesTheKnownRatios) {
    for (Pair p :
         {Pair{0xffffff, 0x000000, 21.0}, Pair{0x808080, 0x808080, 1.0}, Pair{0x777777, 0xffffff, 4.48},
          Pair{0x3f9b3a, 0xffffff, 3.52}, Pair{0xffe9a0, 0x24416e, 8.47}}) {
        EXPECT_NEAR(contrast(hex(p.a), hex(p.b)), p.ratio, 0.01) << std::hex << p.a << " on " << p.b;
        EXPECT_NEAR(contrast(hex(p.b), hex(p.a)), p.ratio, 0.01) << "the order does not matter";
    }
    // Half-transparent white over black is the grey in between, not white.
    Rgbaf half = over(withAlpha(hex(0xffffff), 0.5f), hex(0x000000));
    EXPECT_NEAR(half.r, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(half.a, 1);
}

// Draws the whole pack the way contentgen does and keeps what its captions recorded.
class DrawnPack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        std::vector<FaceFile> faces = findCaptionFaces(error);
        ASSERT_FALSE(faces.empty()) << error;
        captions_ = new Captions;
        ASSERT_TRUE(captions_->open(faces, error)) << error;
        Artist artist(*captions_);
        manifest_ = new Manifest(load());
        auto draw = [&](const Picture& p) {
            Canvas c(p.width, p.height);
            std::string why;
            EXPECT_TRUE(artist.draw(p, c, why)) << why;
            pictures_.emplace(p.name, std::move(c));
        };
        for (const Atlas& a : manifest_->atlases)
            for (const Picture& p : a.frames) draw(p);
        for (const Picture& p : manifest_->images) draw(p);
        for (const DigitStrip& d : manifest_->digits) {
            strips_.emplace_back(d.cellWidth * 10, d.height);
            artist.drawDigits(d, strips_.back());
        }
    }
    static void TearDownTestSuite() {
        delete captions_;
        delete manifest_;
        strips_.clear();
        pictures_.clear();
        TTF_Quit();
        SDL_Quit();
    }
    static Captions* captions_;
    static Manifest* manifest_;
    static std::vector<Canvas> strips_;
    static std::map<std::string, Canvas> pictures_;
};
Captions* DrawnPack::captions_ = nullptr;
Manifest* DrawnPack::manifest_ = nullptr;
std::vector<Canvas> DrawnPack::strips_;
std::map<std::string, Canvas> DrawnPack::pictures_;

TEST_F(DrawnPack, EveryCaptionReadsAgainstItsBackdrop) {
    ASSERT_FALSE(captions_->drawn().empty());
    for (const Captions::Drawn& d : captions_->drawn())
        EXPECT_GE(d.contrast, kReadable) << d.picture << ": \"" << d.text << "\" contrasts only "
                                         << d.contrast << " : 1 with what is around its letters";
}

// The texts the game sets at run time read against the part of the picture they sit on: its mean
// colour, as the eye takes in a backdrop behind a line of letters.
TEST_F(DrawnPack, EveryRunTimeLabelReadsAgainstItsPicture) {
    for (const label_colours::OnPicture& l : label_colours::RUN_TIME_LABELS) {
        auto found = pictures_.find(l.picture);
        ASSERT_NE(found, pictures_.end()) << l.picture << " is not in the manifest";
        const Canvas& picture = found->second;
        ASSERT_LE(l.x + l.width, picture.width()) << l.picture;
        ASSERT_LE(l.y + l.height, picture.height()) << l.picture;
        Rgbaf sum{0, 0, 0, 0};
        for (int y = l.y; y < l.y + l.height; ++y)
            for (int x = l.x; x < l.x + l.width; ++x) {
                const Rgbaf c = over(picture.at(x, y), hex(0x000000));
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
            }
        const float n = static_cast<float>(l.width * l.height);
        const Rgbaf mean{sum.r / n, sum.g / n, sum.b / n, 1};
        const Rgbaf text{l.colour.r / 255.f, l.colour.g / 255.f, l.colour.b / 255.f, 1};
        EXPECT_GE(contrast(text, mean), kReadable)
            << "the label on " << l.picture << " at " << l.x << "," << l.y << " contrasts only "
            << contrast(text, mean) << " : 1";
    }
}

TEST_F(DrawnPack, EveryWordTheManifestAsksForIsDrawn) {
    // A caption too big for its box, or in a face that lacks its letters, would vanish unseen.
    std::set<std::string> drawnIn;
    for (const Captions::Drawn& d : captions_->drawn()) drawnIn.insert(d.picture);
    auto check = [&](const Picture& p) {
        bool words = !p.caption.empty();
        for (const Part& part : p.parts) words = words || part.type == "text";
        EXPECT_TRUE(!words || drawnIn.count(p.name)) << p.name << " has words but none were drawn";
    };
    for (const Atlas& a : manifest_->atlases)
        for (const Picture& p : a.frames) check(p);
    for (const Picture& p : manifest_->images) check(p);
    for (const DigitStrip& d : manifest_->digits) EXPECT_TRUE(drawnIn.count(d.name)) << d.name;
}

// Column range of the ink in one cell of a strip; empty (first > last) when the cell is blank.
std::pair<int, int> inkColumns(const Canvas& strip, int x0, int width) {
    int first = width, last = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < strip.height(); ++y)
            if (strip.at(x0 + x, y).a > 0.25f) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(DrawnPack, DigitGlyphsFillTheirCellsAndStayInThem) {
    ASSERT_EQ(strips_.size(), manifest_->digits.size());
    for (size_t i = 0; i < strips_.size(); ++i) {
        const DigitStrip& d = manifest_->digits[i];
        int widest = 0;
        for (int digit = 0; digit < 10; ++digit) {
            auto [first, last] = inkColumns(strips_[i], digit * d.cellWidth, d.cellWidth);
            ASSERT_LE(first, last) << d.name << ": the " << digit << " is blank";
            // Ink on a cell's edge column would touch the neighbouring digit.
            EXPECT_GT(first, 0) << d.name << ": the " << digit << " reaches its cell's left edge";
            EXPECT_LT(last, d.cellWidth - 1)
                << d.name << ": the " << digit << " reaches its cell's right edge";
            // Centred in the cell, within the rounding of the soft edge on each side.
            EXPECT_LE(std::abs(first - (d.cellWidth - 1 - last)), 2) << d.name << ": the " << digit;
            widest = std::max(widest, last - first + 1);
            // A narrow digit leaves a gap that reads as a space between the figures of one number.
            EXPECT_GE(last - first + 1, d.cellWidth * 3 / 5) << d.name << ": the " << digit << " is too narrow";
        }
        // The widest digit, outline and all, spans the cell but for its two edge columns and a pixel.
        EXPECT_GE(widest, d.cellWidth - 3) << d.name << ": the digits leave gaps between them";
    }
}

// ---- faces ------------------------------------------------------------------------------------

// The ink of a text drawn alone in a fresh canvas with the given faces.
std::vector<uint8_t> drawnWith(const std::vector<FaceFile>& faces, const std::string& text) {
    Captions captions;
    std::string error;
    EXPECT_TRUE(captions.open(faces, error)) << error;
    Canvas c(160, 48);
    captions.draw(c, text, 0, 0, 160, 48, Rgbaf{1, 1, 1, 1});
    return c.rgba8();
}

TEST_F(DrawnPack, CharactersTheDisplayFaceLacksComeFromTheCjkFace) {
    std::string error;
    std::vector<FaceFile> faces = findCaptionFaces(error);
    ASSERT_GE(faces.size(), 2u) << error;
    std::vector<FaceFile> display{faces[0]};
    // Chinese comes out in the CJK face, not as the display face's empty boxes.
    std::vector<uint8_t> chinese = drawnWith(faces, "技能");
    EXPECT_TRUE(std::any_of(chinese.begin(), chinese.end(), [](uint8_t v) { return v != 0; }));
    EXPECT_NE(chinese, drawnWith(display, "技能"));
    // Latin stays in the display face.
    EXPECT_EQ(drawnWith(faces, "Gold"), drawnWith(display, "Gold"));
}

// ---- pictures fit their layouts ---------------------------------------------------------------

struct Ink {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    bool empty() const { return left > right; }
};

// Where a picture has ink (more than a faint edge), within a box of it.
Ink inkOf(const Canvas& c, int x0 = 0, int y0 = 0, int w = INT_MAX, int h = INT_MAX) {
    Ink ink;
    for (int y = y0; y < std::min(c.height(), y0 + h); ++y)
        for (int x = x0; x < std::min(c.width(), x0 + w); ++x)
            if (c.at(x, y).a > 0.25f) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(DrawnPack, TheInUseBadgeLeavesEveryDragonsNameClear) {
    // On a dragon card (300 wide) the name hangs centred from 8 below the top edge and the badge's
    // top left corner sits 186 across, 2 below it.
    constexpr int kCardWidth = 300, kBadgeLeft = 186, kBadgeTop = 2, kNameTop = 8;
    const Canvas& badge = pictures_.at("dra_ui8.png");
    Ink b = inkOf(badge);
    ASSERT_FALSE(b.empty());
    for (const char* name : {"dragon_n0.png", "dragon_n1.png", "dragon_n2.png", "dragon_n3.png"}) {
        const Canvas& n = pictures_.at(name);
        Ink ink = inkOf(n);
        ASSERT_FALSE(ink.empty()) << name;
        int nameLeft = (kCardWidth - n.width()) / 2;
        bool apartAcross = nameLeft + ink.right < kBadgeLeft + b.left;
        bool apartDown = kNameTop + ink.top > kBadgeTop + b.bottom;
        EXPECT_TRUE(apartAcross || apartDown)
            << name << " reaches " << nameLeft + ink.right << " across the card, under the badge from "
            << kBadgeLeft + b.left;
    }
}

TEST_F(DrawnPack, ThePauseTitleLeavesThePauseButtonClear) {
    // The title hangs from the top right corner 16 in from each edge; the 64-point pause button is
    // centred 44 in, so it covers the title's last 60 columns from top to bottom.
    const Canvas& title = pictures_.at("pause0.png");
    Ink ink = inkOf(title);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.right, title.width() - 60) << "the title runs under the pause button";
}

struct Covered {
    const char* picture;
    const char* what;
    int x, y, w, h;  // in the picture's pixels
};

// What the screens lay over their pictures.
constexpr Covered kCovered[] = {
    // The daily dialog's reward, at most four digits of num_gk2, and its collect button.
    {"ui_day0.png", "today's reward", 110, 210, 4 * 24, 32},
    {"ui_day0.png", "the collect button", 18, 306, 294, 84},
};

TEST_F(DrawnPack, PicturesLeaveRoomForWhatTheirScreensLayOverThem) {
    for (const Covered& c : kCovered) {
        const Picture* picture = nullptr;
        for (const Atlas& a : manifest_->atlases)
            for (const Picture& p : a.frames)
                if (p.name == c.picture) picture = &p;
        ASSERT_NE(picture, nullptr) << c.picture;
        // Plates are the ground things sit on; words and emblems must stay out from under.
        for (const Part& part : picture->parts) {
            if (part.type == "plate") continue;
            bool apart = part.x + part.width <= c.x || c.x + c.w <= part.x || part.y + part.height <= c.y ||
                         c.y + c.h <= part.y;
            EXPECT_TRUE(apart) << c.picture << ": the " << part.type << " \"" << part.text << "\" at "
                               << part.x << "," << part.y << " lies under " << c.what;
        }
    }
}

// The sheets as the build wrote them hold each frame trimmed to the rectangle of its visible pixels,
// and the frame list puts that rectangle back where it lay in the picture: drawn through the
// engine, the frame shows the picture the manifest asked for, texel for texel. The pieces a frame
// lists hold its visible texels, each once.
TEST_F(DrawnPack, EveryFrameInItsSheetIsItsPictureTrimmedToItsVisiblePixelsInPieces) {
    kite::LogSink previous = kite::setLogSink([](std::string_view line) { ADD_FAILURE() << line; });
    kite::ContentFiles files;
    files.setRoot(WYRMWING_CONTENT_ROOT);
    files.setSearchPaths({"hd"});
    kite::Renderer* noRenderer = nullptr;  // sizes from the file headers; nothing is drawn
    kite::TextureStore textures(files, noRenderer);
    kite::FrameStore frames(files, textures);
    long trimmed = 0, banded = 0;
    for (const Atlas& atlas : manifest_->atlases) {
        ASSERT_TRUE(frames.addSheet(atlas.plist)) << atlas.plist;
        SDL_Surface* file = IMG_Load(files.fullPath(atlas.texture).c_str());
        ASSERT_NE(file, nullptr) << atlas.texture << ": " << IMG_GetError();
        SDL_Surface* sheet = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(file);
        ASSERT_NE(sheet, nullptr) << SDL_GetError();
        const auto texel = [&](int x, int y) {
            return static_cast<const uint8_t*>(sheet->pixels) + static_cast<ptrdiff_t>(y) * sheet->pitch +
                   x * 4;
        };
        for (const Picture& p : atlas.frames) {
            const kite::SpriteFrame* f = frames.frame(p.name);
            ASSERT_NE(f, nullptr) << p.name;
            const kite::Rect r = f->rect();
            // Where the kept rectangle lies in the picture, top-left origin, as the engine places it.
            const float left = (p.width - r.size.width) / 2 + f->offset().x;
            const float bottom = (p.height - r.size.height) / 2 + f->offset().y;
            const float top = p.height - bottom - r.size.height;
            ASSERT_TRUE(left == std::floor(left) && top == std::floor(top) && left >= 0 && top >= 0 &&
                        left + r.size.width <= p.width && top + r.size.height <= p.height)
                << p.name << " kept at " << left << "," << top;
            const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
            const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
            const int sx = static_cast<int>(r.origin.x), sy = static_cast<int>(r.origin.y);
            const std::vector<uint8_t> want = pictures_.at(p.name).rgba8();
            int wrong = 0, lost = 0;
            bool inkLeft = false, inkRight = false, inkTop = false, inkBottom = false;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t* px = want.data() + (static_cast<size_t>(y) * p.width + x) * 4;
                    if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) {
                        lost += px[3] != 0;
                        continue;
                    }
                    const uint8_t* got = texel(sx + x - x0, sy + y - y0);
                    wrong += !std::equal(px, px + 4, got);
                    if (got[3] != 0) {
                        inkLeft |= x == x0, inkRight |= x == x0 + w - 1;
                        inkTop |= y == y0, inkBottom |= y == y0 + h - 1;
                    }
                }
            EXPECT_EQ(wrong, 0) << p.name << ": texels unlike the picture's pixels";
            EXPECT_EQ(lost, 0) << p.name << ": visible pixels trimmed away";
            const bool empty = !(inkLeft || inkRight || inkTop || inkBottom);
            EXPECT_TRUE((inkLeft && inkRight && inkTop && inkBottom) ||
                        (empty && w == p.width && h == p.height))
                << p.name << ": a transparent edge left in the sheet";
            if (w * h < p.width * p.height) ++trimmed;

            // Pieces, when listed, hold every visible texel of the frame once: none is left out,
            // and none is drawn twice (blended twice, it would show darker).
            const std::vector<kite::Rect>& pieces = f->pieces();
            if (pieces.empty()) continue;
            ++banded;
            std::vector<int> holders(static_cast<size_t>(w) * h, 0);
            for (const kite::Rect& piece : pieces)
                for (int y = static_cast<int>(piece.minY()); y < static_cast<int>(piece.maxY()); ++y)
                    for (int x = static_cast<int>(piece.minX()); x < static_cast<int>(piece.maxX()); ++x)
                        ++holders[static_cast<size_t>(y) * w + x];
            int outside = 0, twice = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int n = holders[static_cast<size_t>(y) * w + x];
                    outside += n == 0 && texel(sx + x, sy + y)[3] != 0;
                    twice += n > 1;
                }
            EXPECT_EQ(outside, 0) << p.name << ": visible texels in no piece";
            EXPECT_EQ(twice, 0) << p.name << ": texels in two pieces";
        }
        SDL_FreeSurface(sheet);
    }
    EXPECT_GT(trimmed, 0) << "no frame of the pack was trimmed";
    EXPECT_GT(banded, 0) << "no frame of the pack is drawn in pieces";
    kite::AutoreleasePool::shared().drain();
    kite::setLogSink(std::move(previous));
}

}  // namespace
