#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The content manifest: every atlas frame, image, digit strip and sound the game names, with the
// size its layouts need. Shared by the pack generator and the content tests.
namespace contentgen {

struct Colour {
    uint8_t r = 255, g = 255, b = 255;
};

// Something drawn on top of a picture: a text or a small emblem, in the picture's pixels (top left
// origin).
struct Part {
    std::string type;  // "text", or an emblem: "coin", "gem", "heart", "star"
    std::string text;
    std::string align = "center";  // text only: left, center, right
    int x = 0, y = 0, width = 0, height = 0;
    Colour colour;
};

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::string kind;              // button, panel, enemy, bullet, item, icon, text, effect …
    std::string shape;             // variant within the kind ("coin", "winged", "close" …)
    std::string caption;           // words shown on buttons and message pictures
    std::string align = "center";  // text pictures: left, center, right
    Colour colour;
    int phase = 0;  // frame number within an animation
    std::vector<Part> parts;
};

struct Atlas {
    std::string plist;
    std::string texture;
    std::vector<Picture> frames;
};

// The ten digits 0–9 side by side in equal cells.
struct DigitStrip {
    std::string name;
    int cellWidth = 0, height = 0;
    Colour colour;
};

struct EffectRecipe {
    std::string wave = "sine";    // sine, square, triangle, saw, noise
    double from = 440, to = 440;  // Hz; for noise the cut-off of its filter
    double seconds = 0.2;
    std::vector<int> notes;  // semitone steps played one after another (arpeggio)
    double gain = 0.5;
    double vibrato = 0;  // Hz
};

struct MusicRecipe {
    int bpm = 100;
    int bars = 4;                          // four beats each
    int root = 57;                         // MIDI note of the key
    std::vector<std::vector<int>> chords;  // one chord per bar, semitones from the root
    uint32_t seed = 1;
    double gain = 0.4;
    bool drive = false;  // battle feel: walking bass, eighth-note melody, soft drums
};

struct Sound {
    std::string name;  // "sound/click.wav"
    bool music = false;
    EffectRecipe effect;
    MusicRecipe tune;
};

struct Manifest {
    std::vector<Atlas> atlases;
    std::vector<Picture> images;
    std::vector<DigitStrip> digits;
    std::vector<Sound> sounds;
    // The font names the game sets its texts in; the pack makes each one its display face, as
    // "fonts/<name>.otf".
    std::vector<std::string> fonts;

    // The file the pack holds for a font name.
    static std::string fontFile(const std::string& fontName) { return "fonts/" + fontName + ".otf"; }

    // Every picture file or frame name, atlas and texture names included.
    std::vector<std::string> allNames() const;
};

// The pack's own manifest, in the engine's format: every file the pack holds and the size of every
// picture (frames, images and digit strips), so a game can show a placeholder of the right size
// for a picture that is missing or damaged.
std::string packManifest(const Manifest& manifest);

// Reads and checks a manifest (unique names, positive sizes, known sound kinds). On failure returns
// nothing and sets error to what is wrong, naming the entry.
std::optional<Manifest> loadManifest(const std::string& path, std::string& error);
std::optional<Manifest> parseManifest(const std::string& json, std::string& error);

}  // namespace contentgen
