// The generated pack against its manifest: every atlas loads through the engine with each frame
// at its listed size (trimmed in the sheet), every image and digit strip has its size, every
// sound plays through the mixer and stays gentle, and nothing is reported missing.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/PackManifest.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "tools/contentgen/Manifest.h"

namespace kite {
// Readable sizes in failure messages.
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
}  // namespace kite

namespace {

namespace fs = std::filesystem;
using contentgen::Manifest;

// The manifest is parsed once, on the first call, and shared by the tests below. If it cannot be
// loaded, the failure lands in the test that asked first and later callers get an empty manifest,
// so a loop over it would check nothing.
const Manifest& manifest() {
    static const Manifest m = [] {
        std::string error;
        std::optional<Manifest> loaded = contentgen::loadManifest(WYRMWING_MANIFEST, error);
        if (!loaded) ADD_FAILURE() << error;
        return loaded.value_or(Manifest{});
    }();
    return m;
}

// Sizes are floats, so the comparison with the truncated value turns away fractions such as 512.5.
// Clearing the lowest set bit leaves zero for a power of two: 1024 & 1023 is 0, while 1000 & 999
// is 992. Zero would pass that bit test, hence n > 0.
bool isPowerOfTwo(float v) {
    int n = static_cast<int>(v);
    return n > 0 && n == v && (n & (n - 1)) == 0;
}

// Loads the pack the build drew, through the engine's own content classes, and fails the test on
// any log line that reports something missing or broken.
class ContentPack : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown must put the previous one back before lines_
        // is destroyed. Each line is copied because a string_view does not own its characters.
        previous_ = kite::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
        files_.setRoot(WYRMWING_CONTENT_ROOT);
        files_.setSearchPaths({"hd"});
        // A fatal failure here skips the test body, which would otherwise loop over nothing and
        // pass. TearDown still runs and restores the sink.
        ASSERT_FALSE(manifest().atlases.empty());
    }
    void TearDown() override {
        // New engine objects wait in the autorelease pool until a frame ends; there is no frame here.
        kite::AutoreleasePool::shared().drain();
        // The sink is restored only after the pool has drained, so whatever is logged while
        // objects are released still counts against the test.
        kite::setLogSink(previous_);
        for (const std::string& line : lines_) ADD_FAILURE() << "logged: " << line;
    }

    // Members are initialised in the order they are declared: files_ and renderer_ have to come
    // before textures_, and textures_ before frames_, because each is handed to the next.
    // Destruction runs the other way.
    kite::ContentFiles files_;
    kite::Renderer* renderer_ = nullptr;  // sizes come from the file headers; nothing is drawn
    kite::TextureStore textures_{files_, renderer_};
    kite::FrameStore frames_{files_, textures_};
    std::vector<std::string> lines_;

  private:
    kite::LogSink previous_;
};

TEST_F(ContentPack, EveryAtlasLoadsWithEachFrameAtItsListedSize) {
    size_t listed = 0;
    for (const auto& atlas : manifest().atlases) {
        ASSERT_TRUE(frames_.addSheet(atlas.plist)) << atlas.plist;
        // The texture is looked up, not added, because loading the sheet has to have brought it in
        // already.
        kite::Texture* texture = textures_.find(atlas.texture);
        ASSERT_NE(texture, nullptr) << atlas.plist << " did not bring " << atlas.texture;
        kite::Size sheet = texture->pixelSize();
        EXPECT_TRUE(isPowerOfTwo(sheet.width) && isPowerOfTwo(sheet.height) && sheet.width <= 4096 &&
                    sheet.height <= 4096)
            << atlas.texture << " is " << sheet.width << "x" << sheet.height;

        // Filled in the order of atlas.frames, so that rects[i] belongs to atlas.frames[i] in the
        // overlap message below. A missing frame ends the test before the two can fall out of
        // step.
        std::vector<kite::Rect> rects;
        for (const auto& f : atlas.frames) {
            kite::SpriteFrame* frame = frames_.frame(f.name);
            ASSERT_NE(frame, nullptr) << f.name;
            EXPECT_EQ(frame->texture(), texture) << f.name << " is not in " << atlas.texture;
            // The sheet keeps the frame trimmed to its visible pixels; the picture keeps its size.
            EXPECT_EQ(frame->originalSize(), kite::Size(f.width, f.height)) << f.name;
            EXPECT_TRUE(frame->rect().size.width <= f.width && frame->rect().size.height <= f.height)
                << f.name;
            EXPECT_FALSE(frame->rotated()) << f.name;
            rects.push_back(frame->rect());
        }
        // Frames that share texels would show pieces of each other.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Touching is allowed: frames over columns 0 to 10 and 10 to 20 meet in a strip of
                // width 0. Only an overlap with both width and height fails.
                kite::Rect both = rects[i].intersection(rects[j]);
                EXPECT_TRUE(both.size.width == 0 || both.size.height == 0)
                    << atlas.frames[i].name << " overlaps " << atlas.frames[j].name << " in "
                    << atlas.texture;
            }
        listed += atlas.frames.size();
    }
    // Each listed name was found above, so with distinct names an equal total leaves no room for
    // an extra frame.
    EXPECT_EQ(frames_.count(), listed) << "the sheets hold frames the manifest does not list";
}

// The pack carries its manifest: every picture's size, for a placeholder where one is damaged, and
// every file it holds.
TEST_F(ContentPack, ItsOwnManifestSizesEveryPictureAndListsEveryFile) {
    const kite::PackManifest pack = kite::PackManifest::read(files_);
    // Fatal, because the sizes and the file list below mean nothing unless the manifest was read.
    ASSERT_EQ(pack.state(), kite::PackManifest::State::Read) << pack.fault();
    size_t pictures = 0;
    auto expectSize = [&](const std::string& name, int width, int height) {
        EXPECT_EQ(pack.pictureSize(name), kite::Size(width, height)) << name;
        ++pictures;
    };
    for (const auto& atlas : manifest().atlases)
        for (const auto& f : atlas.frames) expectSize(f.name, f.width, f.height);
    for (const auto& image : manifest().images) expectSize(image.name, image.width, image.height);
    for (const auto& d : manifest().digits) expectSize(d.name, d.cellWidth * 10, d.height);
    EXPECT_GT(pictures, 100u);

    // Paths are kept relative to the hd folder and with forward slashes, the form in which names
    // like sound/ping.wav are listed. The pack's manifest does not list itself, so it is left out.
    std::set<std::string> held;
    const fs::path hd = fs::path(WYRMWING_CONTENT_ROOT) / "hd";
    for (const auto& e : fs::recursive_directory_iterator(hd))
        if (e.is_regular_file() && e.path().filename() != kite::PackManifest::kFileName)
            held.insert(fs::relative(e.path(), hd).generic_string());
    // Comparing sets catches both a listed file that is absent and a present file that is
    // unlisted, but it hides repeats: a, a, b equals a, b as a set. The size check after it, 3
    // against 2, catches those.
    EXPECT_EQ(std::set<std::string>(pack.files().begin(), pack.files().end()), held);
    EXPECT_EQ(pack.files().size(), held.size()) << "a file is listed twice";
    EXPECT_TRUE(frames_.openPack());
}

TEST_F(ContentPack, EveryImageHasItsListedSize) {
    for (const auto& image : manifest().images) {
        kite::Texture* t = textures_.addImage(image.name);
        ASSERT_NE(t, nullptr) << image.name;
        EXPECT_EQ(t->pixelSize(), kite::Size(image.width, image.height)) << image.name;
    }
}

TEST_F(ContentPack, EveryDigitStripIsTenEqualCells) {
    for (const auto& strip : manifest().digits) {
        kite::Texture* t = textures_.addImage(strip.name);
        ASSERT_NE(t, nullptr) << strip.name;
        // Digit labels take the cell width as a tenth of the strip's width.
        EXPECT_EQ(t->pixelSize(), kite::Size(strip.cellWidth * 10, strip.height)) << strip.name;
    }
}

// ---- sounds ----------------------------------------------------------------------------------

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the whole file and walks its RIFF chunks. A missing file reads as empty and gives nullopt,
// as do a wrong header, a chunk running past the end and a format other than PCM. A file without a
// fmt or data chunk still returns a Wav, with zeros or no samples, which the caller's checks
// reject.
std::optional<Wav> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WAV numbers are little-endian. Each byte goes through uint8_t first, since a plain char may
    // be signed and a byte such as 0xF0 would then smear ones over the higher bits. Neither reader
    // checks bounds.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8; };
    // 44 bytes are the plain PCM headers: 12 for RIFF and WAVE, 24 for the fmt chunk, 8 for the
    // data chunk's id and length. The size test comes first so that the comparisons stay inside
    // the string.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Wav w;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        size_t len = u32(at + 4), body = at + 8;
        if (body + len > b.size()) return std::nullopt;
        if (id == "fmt ") {
            if (u16(body) != 1) return std::nullopt;  // PCM only
            w.channels = u16(body + 2);
            w.rate = static_cast<int>(u32(body + 4));
            w.bits = u16(body + 14);
        } else if (id == "data") {
            // Takes two bytes a sample whatever the fmt chunk says, so the samples mean something
            // only once the caller has checked for 16 bits. The cast restores the sign: 0xFFFF
            // reads as 65535 and becomes -1. An odd last byte is dropped.
            for (size_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<int16_t>(u16(body + i)));
        }
        // RIFF pads odd chunks to an even length without counting the pad byte: a body at 20 with
        // length 5 puts the next chunk at 26, not 25.
        at = body + len + (len & 1);
    }
    return w;
}

TEST(ContentSounds, EverySoundLoadsInTheMixer) {
    ASSERT_FALSE(manifest().sounds.empty());
    // SDL picks its audio driver during SDL_Init, so this must be set before it. The dummy driver
    // lets the test run on a machine without a sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device has to be open before any effect is loaded, because Mix_LoadWAV converts samples
    // to the device's format.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    kite::ContentFiles files;
    files.setRoot(WYRMWING_CONTENT_ROOT);
    files.setSearchPaths({"hd"});
    for (const auto& s : manifest().sounds) {
        std::string path = files.fullPath(s.name);
        ASSERT_FALSE(path.empty()) << s.name << " is missing";
        // Music and effects have separate loaders in SDL_mixer, and each result must go back
        // through its own free function before the audio is closed.
        if (s.music) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            EXPECT_NE(m, nullptr) << s.name << ": " << Mix_GetError();
            if (m) Mix_FreeMusic(m);
        } else {
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            EXPECT_NE(c, nullptr) << s.name << ": " << Mix_GetError();
            if (c) Mix_FreeChunk(c);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(ContentSounds, EffectsAreShortAndMusicLoopsSeamlesslyNeverLoud) {
    // Half of the 16-bit full scale of 32768; 20 * log10(0.5) is about -6.02.
    constexpr int kHalfScale = 16384;  // −6 dBFS
    for (const auto& s : manifest().sounds) {
        std::optional<Wav> w = readWav(std::string(WYRMWING_CONTENT_ROOT) + "/hd/" + s.name);
        ASSERT_TRUE(w) << s.name << " is not a PCM WAV file";
        EXPECT_EQ(w->channels, 1) << s.name;
        EXPECT_EQ(w->rate, 22050) << s.name;
        EXPECT_EQ(w->bits, 16) << s.name;
        // Fatal, since front() and back() below need samples to exist.
        ASSERT_GT(w->samples.size(), 2u) << s.name;
        // Samples equal frames only because the sound is mono: 4410 samples at 22050 a second last
        // 0.2 seconds.
        double seconds = double(w->samples.size()) / w->rate;
        int peak = 0, step = 0;
        for (size_t i = 0; i < w->samples.size(); ++i) {
            // Widened to int because the results can outgrow 16 bits: the magnitude of -32768 is
            // 32768, and a step from -20000 to 20000 is 40000.
            peak = std::max(peak, std::abs(int(w->samples[i])));
            if (i) step = std::max(step, std::abs(int(w->samples[i]) - int(w->samples[i - 1])));
        }
        EXPECT_LE(peak, kHalfScale) << s.name << " is louder than -6 dBFS";
        EXPECT_GT(peak, kHalfScale / 8) << s.name << " is nearly silent";
        if (s.music) {
            EXPECT_GE(seconds, 8.0) << s.name;
            EXPECT_LE(seconds, 16.0) << s.name;
            // Looping jumps from the last sample to the first: no bigger a step than the tune makes.
            EXPECT_LE(std::abs(int(w->samples.back()) - int(w->samples.front())), step)
                << s.name << " clicks at the loop";
        } else {
            EXPECT_GE(seconds, 0.1) << s.name;
            EXPECT_LE(seconds, 0.6) << s.name;
            // Faded in and out: starting or stopping it does not click.
            EXPECT_LE(std::abs(int(w->samples.front())), 160) << s.name;
            EXPECT_LE(std::abs(int(w->samples.back())), 160) << s.name;
        }
    }
}

// ---- the generator itself ------------------------------------------------------------------------

std::map<std::string, std::string> readTree(const fs::path& dir) {
    // Maps each file's path relative to dir to its bytes, so two output folders with different
    // names can be compared key by key.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out[fs::relative(e.path(), dir).generic_string()] = s.str();
    }
    return out;
}

class Generator : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Clearing it first removes what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("contentgen-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the generator's exit status, or -1 when it did not exit normally, so a crash cannot
    // pass for a refusal. The log goes beside the output folder, not into it, where readTree would
    // count it as a drawn file.
    int run(const std::string& manifestText, const std::string& out) {
        fs::path m = dir_ / "manifest.json";
        // The temporary stream closes at the end of this statement, so the manifest is fully
        // written before the command reads it.
        std::ofstream(m) << manifestText;
        std::string cmd = std::string("'") + WYRMWING_CONTENTGEN + "' '" + m.string() + "' '" +
                          (dir_ / out).string() + "' > '" + (dir_ / "out.log").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

// One small manifest with an atlas, an image, a digit strip, an effect and a piece of music. The
// quoted word "bullet" must stay in it exactly once, because the refusal test finds and replaces
// it.
constexpr const char* kSmallPack = R"({
  "atlases": [{"plist": "a.plist", "texture": "a.png", "frames": [
    {"name": "go.png", "width": 90, "height": 40, "kind": "button", "colour": "#3f9b3a", "caption": "Go"},
    {"name": "foe_0.png", "width": 48, "height": 48, "kind": "enemy", "colour": "#c24a8e", "shape": "winged"},
    {"name": "shot.png", "width": 30, "height": 12, "kind": "bullet", "colour": "#ffd95a", "shape": "bolt"}]}],
  "images": [{"name": "sky.jpg", "width": 64, "height": 40, "kind": "background", "colour": "#7ec8f0", "shape": "landscape"}],
  "digits": [{"name": "num.png", "cellWidth": 12, "height": 16, "colour": "#ffffff"}],
  "sounds": [{"name": "sound/ping.wav", "kind": "effect", "recipe": {"wave": "noise", "from": 900, "to": 200, "seconds": 0.1}},
             {"name": "sound/tune.wav", "kind": "music", "recipe": {"bpm": 240, "bars": 1, "root": 57, "chords": [[0, 4, 7]], "drive": true}}]
})";

TEST_F(Generator, DrawsTheSameBytesEveryTime) {
    ASSERT_EQ(run(kSmallPack, "one"), 0);
    ASSERT_EQ(run(kSmallPack, "two"), 0);
    std::map<std::string, std::string> one = readTree(dir_ / "one"), two = readTree(dir_ / "two");
    std::vector<std::string> names;
    // The map is sorted by name, so the expected list has to be in that order too.
    for (const auto& [name, bytes] : one) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.plist", "a.png", "manifest.json", "num.png", "sky.jpg",
                                               "sound/ping.wav", "sound/tune.wav"}));
    for (const auto& [name, bytes] : one)
        EXPECT_TRUE(two.count(name) && two[name] == bytes) << name << " differs between runs";
}

TEST_F(Generator, RefusesAManifestItCannotDraw) {
    std::string unknownKind = kSmallPack;
    // The 8 counts the two quotes as well as the six letters. If the word were no longer found,
    // replace would throw std::out_of_range and the test would fail instead of running an
    // unchanged manifest.
    unknownKind.replace(unknownKind.find("\"bullet\""), 8, "\"comet\"");
    EXPECT_EQ(run(unknownKind, "out"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "out" / "a.png")) << "nothing is drawn from a manifest with errors";
}

}  // namespace
