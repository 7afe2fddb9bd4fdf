// contentgen MANIFEST OUTDIR: draws the placeholder content pack that the manifest describes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/PackManifest.h"
#include "tools/contentgen/Art.h"
#include "tools/contentgen/CaptionFaces.h"
#include "tools/contentgen/Manifest.h"
#include "tools/contentgen/SheetPacker.h"
#include "tools/contentgen/Synth.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Gap in pixels between neighbouring frames, so filtering at a frame's edge does not blend in the
// frame beside it.
constexpr int kPadding = 2;
constexpr int kMaxTexture = 4096;
// A frame is drawn in bands when at most this many bands leave out at least this share (%) of it.
constexpr int kMaxBands = 3;
constexpr int kBandSaving = 20;

// Keeps the SDL libraries up for as long as it lives. Whatever holds fonts or surfaces must be
// declared after it, so that it is destroyed first.
struct Libraries {
    // The chain stops at the first failure. IMG_Init returns a mask of loaded formats, not zero
    // for success, hence the test of a bit.
    bool ok =
        SDL_Init(0) == 0 && TTF_Init() == 0 && (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_JPG) != 0;
    ~Libraries() {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Returns false in every case, so a caller can report and give up in one expression, as in "ok ||
// fail(...)".
bool fail(const std::string& what) {
    std::fprintf(stderr, "contentgen: %s\n", what.c_str());
    return false;
}

// Binary mode matters: WAV data passes through here as well as text, and newline translation would
// corrupt it.
bool writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() || fail("cannot write " + path.string());
}

// PNG keeps the alpha channel; JPEG is for the opaque backgrounds.
bool saveImage(const Canvas& canvas, const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> bytes = canvas.rgba8();
    // The surface borrows the pixels instead of copying them, so bytes must outlive it. RGBA32
    // means the byte order R, G, B, A on any machine, and a row takes width * 4 bytes.
    Surface s(SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                                 canvas.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s) return fail(std::string("cannot make a surface: ") + SDL_GetError());
    std::string ext = path.extension().string();
    int rc = -1;
    if (ext == ".jpg" || ext == ".jpeg") {
        // JPEG has no alpha channel, so the pixels are converted to 24 bits first. A failed
        // conversion leaves rc at -1 and is reported like a failed save.
        Surface rgb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGB24, 0));
        rc = rgb ? IMG_SaveJPG(rgb.get(), path.c_str(), 90) : -1;
    } else {
        rc = IMG_SavePNG(s.get(), path.c_str());
    }
    return rc == 0 || fail("cannot save " + path.string() + ": " + IMG_GetError());
}

// Each frame keeps only the rectangle around its visible pixels: the transparent margins would be
// blended over the screen for nothing on every frame they are drawn.
bool makeAtlas(Artist& artist, const Atlas& atlas, const fs::path& out) {
    // These lists run parallel to atlas.frames: index i means the same frame in each, and in the
    // sheet's places. Skipping or reordering a frame in one of them would mismatch pictures and
    // positions.
    std::vector<Canvas> pictures;
    std::vector<Trim> trims;
    std::vector<std::pair<int, int>> sizes;
    std::string error;
    for (const Picture& f : atlas.frames) {
        Canvas whole(f.width, f.height);
        if (!artist.draw(f, whole, error)) return fail(error);
        const Canvas::Box ink = whole.inkBounds();
        pictures.push_back(whole.cropped(ink));
        Trim trim{ink.x, ink.y, ink.width, ink.height, {}};
        // Sparks and rings leave much of their rectangle clear: a few bands of it hold all they show.
        const std::vector<Canvas::Box> bands = pictures.back().inkBands(kMaxBands);
        // The bands were found in the cropped picture, so their coordinates count from its corner,
        // not from the whole frame's.
        long banded = 0;
        for (const Canvas::Box& b : bands) banded += static_cast<long>(b.width) * b.height;
        // Integer form of "bands cover at most 80%". For a 100 × 50 rectangle the limit is 5000 *
        // 80 = 400000, so bands totalling 4000 pixels pass and 4001 do not. A single band is never
        // recorded.
        if (bands.size() > 1 &&
            banded * 100 <= static_cast<long>(ink.width) * ink.height * (100 - kBandSaving))
            for (const Canvas::Box& b : bands) trim.pieces.push_back({b.x, b.y, b.width, b.height});
        trims.push_back(std::move(trim));
        sizes.emplace_back(ink.width, ink.height);
    }
    std::optional<Sheet> sheet = packShelves(sizes, kPadding, kMaxTexture);
    if (!sheet)
        return fail(atlas.plist + ": the frames do not fit one " + std::to_string(kMaxTexture) + " texture");
    Canvas texture(sheet->width, sheet->height);
    for (size_t i = 0; i < pictures.size(); ++i)
        texture.draw(pictures[i], sheet->places[i].x, sheet->places[i].y);
    // The plist is written only once its texture has been saved.
    return saveImage(texture, out / atlas.texture) &&
           writeFile(out / atlas.plist, sheetPlist(atlas, *sheet, trims));
}

// Stops at the first failure and returns false; files written before it stay in the output
// directory.
bool run(const std::string& manifestPath, const fs::path& out) {
    std::string error;
    std::optional<Manifest> manifest = loadManifest(manifestPath, error);
    if (!manifest) return fail(manifestPath + ": " + error);
    // Kinds are checked for the whole manifest before any drawing, so an unknown one stops the run
    // before a file is written.
    for (const Atlas& a : manifest->atlases)
        for (const Picture& f : a.frames)
            if (!Artist::knowsKind(f.kind)) return fail(f.name + ": unknown kind \"" + f.kind + "\"");
    for (const Picture& p : manifest->images)
        if (!Artist::knowsKind(p.kind)) return fail(p.name + ": unknown kind \"" + p.kind + "\"");

    // Declared ahead of captions and artist: locals are destroyed in reverse order, so both are
    // gone before TTF_Quit runs.
    Libraries libraries;
    if (!libraries.ok) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    std::vector<FaceFile> faces = findCaptionFaces(error);
    Captions captions;
    if (faces.empty() || !captions.open(faces, error)) return fail(error);
    Artist artist(captions);

    for (const Atlas& a : manifest->atlases)
        if (!makeAtlas(artist, a, out)) return false;
    // Unlike atlas frames, these keep their full size and transparent margins.
    for (const Picture& p : manifest->images) {
        Canvas canvas(p.width, p.height);
        if (!artist.draw(p, canvas, error)) return fail(error);
        if (!saveImage(canvas, out / p.name)) return false;
    }
    for (const DigitStrip& d : manifest->digits) {
        // One cell per digit: a cellWidth of 24 gives a strip 240 pixels wide.
        Canvas canvas(d.cellWidth * 10, d.height);
        artist.drawDigits(d, canvas);
        if (!saveImage(canvas, out / d.name)) return false;
    }
    for (const Sound& s : manifest->sounds) {
        // An effect takes its seed from its name, so renaming it changes the seed; a tune carries
        // its own in the recipe.
        std::vector<int16_t> pcm = s.music ? synthMusic(s.tune) : synthEffect(s.effect, nameSeed(s.name));
        if (!writeFile(out / s.name, wavFile(pcm))) return false;
    }
    // Run-time texts are set in the face the captions are drawn in.
    for (const std::string& font : manifest->fonts) {
        const fs::path file = out / Manifest::fontFile(font);
        // The result of create_directories is not tested: if the directory is missing, copy_file
        // fails and its error replaces this one.
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!fs::copy_file(faces.front().path, file, fs::copy_options::overwrite_existing, ec))
            return fail("cannot copy the display face to " + file.string() + ": " + ec.message());
    }
    // Comes last, so a run that failed earlier has not written a new list of files.
    if (!writeFile(out / kite::PackManifest::kFileName, packManifest(*manifest))) return false;
    std::printf("contentgen: %zu atlases, %zu images, %zu digit strips, %zu sounds\n",
                manifest->atlases.size(), manifest->images.size(), manifest->digits.size(),
                manifest->sounds.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a failed run, 0 for success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen MANIFEST OUTDIR\n");
        return 2;
    }
    return run(argv[1], argv[2]) ? 0 : 1;
}
