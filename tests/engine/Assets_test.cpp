/*
 * Checks how the engine reads picture sizes from header bytes, resolves names under a content
 * root, caches textures and reads sprite frames from plist sheets. Small PNG, JPEG and plist
 * builders make the input, which goes into a temporary directory and is then asked for through the
 * stores. A counting renderer stands in for the graphics backend and a log capture takes the
 * messages. The store fixtures build on one another: content files and renderer first, then the
 * texture store, then the frame store that draws on it. New objects sit in a shared autorelease
 * pool, so a test about lifetime must drain it before it expects an unload.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/ImageInfo.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

// Collects every log line while alive and puts the previous sink back afterwards.
class LogCapture {
  public:
    // Installed in the constructor body, once both members exist, because the sink writes into
    // lines. The sink holds this, so a capture must stay where it was built. The text is copied
    // into a string since the view may not outlive the call.
    LogCapture() {
        previous_ = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Captures may nest as long as they end in reverse order: the inner one puts back the outer
    // one's sink, and the outer one then puts back the sink it found.
    ~LogCapture() { setLogSink(std::move(previous_)); }
    std::vector<std::string> lines;

  private:
    LogSink previous_;
};

// One object stands for one directory on disk and removes it, contents included, when it ends. A
// copy would remove the same tree a second time, possibly while the original is still in use, so
// pass it by reference.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "assets_test_XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so afterwards
        // pattern itself holds the real directory name. That is why a writable string is passed
        // and then stored. The check below is an EXPECT because gtest's fatal assertions cannot be
        // used in a constructor.
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        // The overload taking an error code reports failure through ec instead of throwing, and an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Creates the missing parent directories and replaces an existing file, which the tests use to
// change a file between two asks. Binary mode keeps line endings as given. The stream closes on
// return, so the bytes can be read back straight away.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Appends the value with its highest byte first, the order both PNG and JPEG use: 640 becomes 00
// 00 02 80.
void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}

// The bitwise CRC-32 that PNG chunks carry. The bytes are taken as unsigned char because a
// negative char would be sign-extended and disturb the upper bits of c.
uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // Subtracting the low bit from zero gives a mask of all ones when the bit is set and zero
        // otherwise, so the polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Lays out length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data together, hence the joined body. A chunk without data therefore takes 12 bytes, a
// number other helpers here rely on.
void pngChunk(std::string& png, const std::string& type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = type + data;
    png += body;
    put32(png, crc32(body));
}

// Signature, IHDR (8-bit RGBA) and IEND: everything a size reader looks at.
std::string pngBytes(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // The explicit length keeps the three zero bytes; a string built from the literal alone would
    // stop at the first of them.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    pngChunk(png, "IHDR", ihdr);
    pngChunk(png, "IEND", "");
    return png;
}

// A JPEG segment's length field counts its own two bytes but not the marker, hence the + 2: a
// payload of 15 bytes is written with length 17 and takes 19 bytes in the file.
std::string segment(uint8_t marker, const std::string& payload) {
    std::string s{'\xFF', static_cast<char>(marker)};
    put16(s, static_cast<uint16_t>(payload.size() + 2));
    return s + payload;
}

// The fields after the sample precision are height first, then width, the reverse of the
// parameters. The ten bytes at the end are the component count, 3, followed by three bytes for
// each component.
std::string sofPayload(uint16_t width, uint16_t height) {
    std::string p{'\x08'};
    put16(p, height);
    put16(p, width);
    p += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return p;
}

struct Jpeg {
    std::string bytes;
    size_t sofEnd = 0;  // bytes needed before the size can be known
};

// SOI, a JFIF APP0, an EXIF-like APP1 whose payload looks like a frame header and a DHT table
// (both must be skipped whole), fill bytes, the real frame header, a scan and EOI.
Jpeg jpegBytes(uint16_t width, uint16_t height, uint8_t sof = 0xC0) {
    Jpeg j;
    j.bytes = "\xFF\xD8";
    j.bytes += segment(0xE0, std::string("JFIF\0\x01\x02\x00\x00\x01\x00\x01\x00\x00", 14));
    j.bytes += segment(0xE1, "\xFF\xC0\x00\x11\x08\x01\x00\x01\x00\x03");
    // Marker 0xC4 lies among the frame header markers but announces a Huffman table. A reader that
    // took the whole range for frame headers would report 999 x 777 here instead of the real size.
    j.bytes += segment(0xC4, sofPayload(999, 777));
    // JPEG allows extra 0xFF bytes before a marker. With the one that begins the next segment
    // there are three in a row, and a reader has to step over them to the marker code.
    j.bytes += "\xFF\xFF";
    j.bytes += segment(sof, sofPayload(width, height));
    // The last nine bytes of the frame header describe its components. The point marked here comes
    // just after the component count, so the precision, both dimensions and the count are in, ten
    // bytes into the segment.
    j.sofEnd = j.bytes.size() - 9;
    j.bytes += segment(0xDA, std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
    // Scan data with a stuffed pair, FF 00, which stands for a plain 0xFF and is no marker, and
    // then the end marker FF D9. Tests that cut the file near its end count on these seven bytes.
    j.bytes += std::string("\x12\x34\xFF\x00\x56\xFF\xD9", 7);
    return j;
}

// Runs the same bytes through the reader that takes a path. The file name is reused, so each call
// overwrites the picture of the previous one.
std::optional<Size> sizeViaFile(const TempDir& dir, const std::string& bytes) {
    fs::path path = dir.path() / "image.bin";
    writeFile(path, bytes);
    return imageFileSize(path.string());
}

// ---------------------------------------------------------------------------------------------

TEST(AssetsImageInfo, ReadsPngAndJpegSizes) {
    // The sizes test the width of the fields: 100000 does not fit in 16 bits, so PNG dimensions
    // must be read as 32 bits, and 65535 is the most a JPEG field can hold. The three frame
    // markers C0, C1 and C2 are accepted alike. Neither reader applies a texture limit; that is
    // left to the texture store.
    struct Case {
        const char* label;
        std::string bytes;
        Size size;
    } cases[] = {
        {"png", pngBytes(64, 32), {64, 32}},
        {"png 1x1", pngBytes(1, 1), {1, 1}},
        {"png wide", pngBytes(100000, 3), {100000, 3}},
        {"baseline jpeg", jpegBytes(640, 480).bytes, {640, 480}},
        {"progressive jpeg", jpegBytes(17, 9, 0xC2).bytes, {17, 9}},
        {"largest jpeg", jpegBytes(65535, 65535, 0xC1).bytes, {65535, 65535}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(imageSize(c.bytes), c.size);
        EXPECT_EQ(sizeViaFile(dir, c.bytes), c.size);
    }
}

TEST(AssetsImageInfo, TruncatedHeadersGiveNothing) {
    TempDir dir;
    std::string png = pngBytes(64, 32);
    Jpeg jpeg = jpegBytes(640, 480);
    // needed is the shortest prefix that gives a size. For PNG it is 29 bytes: the 8-byte
    // signature, 8 bytes of chunk length and type, and 13 of header data. The chunk's CRC is not
    // waited for.
    struct Case {
        const char* label;
        const std::string& bytes;
        size_t needed;
    } cases[] = {{"png", png, 8 + 8 + 13}, {"jpeg", jpeg.bytes, jpeg.sofEnd}};
    for (const Case& c : cases) {
        // Tries each shorter prefix, the empty one included, so a reader that looks past the bytes
        // it has or answers too early is caught at the exact length. The check after the loop
        // shows that one byte more than the longest failing cut is enough.
        for (size_t n = 0; n < c.needed; ++n) {
            SCOPED_TRACE(std::string(c.label) + " cut at " + std::to_string(n));
            std::string cut = c.bytes.substr(0, n);
            EXPECT_EQ(imageSize(cut), std::nullopt);
            EXPECT_EQ(sizeViaFile(dir, cut), std::nullopt);
        }
        EXPECT_TRUE(imageSize(c.bytes.substr(0, c.needed))) << c.label;
    }
}

TEST(AssetsImageInfo, GarbageGivesNothing) {
    // Overwrites bytes in place and keeps the length, so the later fields do not move. In these
    // PNGs the header chunk's length is at offset 8, its type at 12, the width at 16, the height
    // at 20, the bit depth at 24 and the colour type at 25.
    auto patched = [](std::string s, size_t at, std::string bytes) {
        return s.replace(at, bytes.size(), bytes);
    };
    std::string png = pngBytes(64, 32);
    std::string soi = "\xFF\xD8";
    // Several JPEG cases put a well-formed 8 x 8 frame header after the damage, so a reader that
    // carried on regardless would return a size and fail the check. A segment length below 2
    // cannot even cover the length field itself, and 0x7FFF promises far more bytes than the four
    // that follow.
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"text", "GIF89a not an image at all"},
        {"png zero width", pngBytes(0, 32)},
        {"png zero height", pngBytes(32, 0)},
        {"png width over 2^31-1", pngBytes(0x80000000u, 4)},
        {"png IHDR length 12", patched(png, 8, std::string("\0\0\0\x0C", 4))},
        {"png first chunk not IHDR", patched(png, 12, "IDAT")},
        {"png bit depth 3", patched(png, 24, "\x03")},
        {"png palette of 16 bits", patched(png, 24, std::string("\x10\x03", 2))},
        {"png colour type 5", patched(png, 25, "\x05")},
        {"png bad signature", patched(png, 1, "Q")},
        {"only SOI", soi},
        {"fill bytes to the end", soi + std::string(64, '\xFF')},
        {"segment length 0", soi + std::string("\xFF\xE0\x00\x00", 4) + segment(0xC0, sofPayload(8, 8))},
        {"segment length 1", soi + std::string("\xFF\xE0\x00\x01", 4) + segment(0xC0, sofPayload(8, 8))},
        {"segment runs past the end", soi + std::string("\xFF\xE0\x7F\xFF", 4) + "JFIF"},
        {"EOI before the frame", soi + "\xFF\xD9" + segment(0xC0, sofPayload(8, 8))},
        {"scan before the frame", soi + segment(0xDA, "\x01\x01\x00") + segment(0xC0, sofPayload(8, 8))},
        {"frame height 0 (DNL)", soi + segment(0xC0, sofPayload(8, 0))},
        {"frame header too short", soi + segment(0xC0, "\x08\x00\x08\x00\x08")},
    };
    for (const Case& c : cases) EXPECT_EQ(imageSize(c.bytes), std::nullopt) << c.label;
}

// ---------------------------------------------------------------------------------------------

class AssetsContentFiles : public ::testing::Test {
  protected:
    // The root is a directory inside the temporary one, not the temporary one itself, which leaves
    // room for files that exist but lie outside the root.
    AssetsContentFiles() {
        files.setRoot((dir.path() / "content").string());
        files.setSearchPaths({"hd", "sd"});
    }
    fs::path content(const std::string& rel) const { return dir.path() / "content" / rel; }
    TempDir dir;
    ContentFiles files;
};

// Search paths are tried in order, and an entry that is a directory does not count as a hit:
// dir.png exists in both places but is found in sd. A name that merely begins with two dots is an
// ordinary name. A miss is silent here, giving an empty path or no bytes; the stores above do the
// reporting.
TEST_F(AssetsContentFiles, FirstSearchPathHoldingARegularFileWins) {
    writeFile(content("hd/both.png"), "hd");
    writeFile(content("sd/both.png"), "sd");
    writeFile(content("sd/sdonly.png"), "sd");
    writeFile(content("sd/dir.png"), "a file behind a directory of the same name");
    fs::create_directories(content("hd/dir.png"));
    writeFile(content("hd/..dots.png"), "not a parent step");
    LogCapture log;
    EXPECT_EQ(files.fullPath("both.png"), content("hd/both.png").string());
    EXPECT_EQ(files.fullPath("sdonly.png"), content("sd/sdonly.png").string());
    EXPECT_EQ(files.fullPath("dir.png"), content("sd/dir.png").string());
    EXPECT_EQ(files.fullPath("..dots.png"), content("hd/..dots.png").string());
    EXPECT_EQ(files.fullPath("nowhere.png"), "");
    EXPECT_EQ(files.readFile("nowhere.png"), std::nullopt);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AssetsContentFiles, ReadFileGivesTheExactBytes) {
    // Holds a zero byte, a CR LF pair and 0xFF, so reading as a C string or with newline
    // translation would change the result.
    std::string bytes("a\0b\r\n\xFF", 6);
    writeFile(content("sd/raw.bin"), bytes);
    EXPECT_EQ(files.readFile("raw.bin"), bytes);
}

TEST_F(AssetsContentFiles, NamesLeavingTheRootAreRefused) {
    // Every one of these would reach a real file if it were followed.
    writeFile(dir.path() / "content" / "secret.png", "outside the search paths");
    writeFile(dir.path() / "secret.png", "outside the root");
    files.setSearchPaths({"hd", ""});
    // The directory has to exist, since a path that steps through hd and back up does not resolve
    // on disk without it. Without this the refusal of hd/../../secret.png could come from a plain
    // miss.
    fs::create_directories(content("hd"));
    std::string absolute = (dir.path() / "secret.png").string();
    // The list deduces a single element type, so the absolute path goes in as a C string like the
    // literals. The string it points into is declared outside the loop and outlives it.
    for (const std::string name : {"../secret.png", "hd/../../secret.png", "../content/secret.png",
                                   "..\\secret.png", absolute.c_str(), ".."}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(files.fullPath(name), "");
        // Counted before readFile is called, so it is the lookup alone that must log exactly one
        // line. Refusal differs from a plain miss in this: a file that is not there returns the
        // same empty path without a message.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
        EXPECT_EQ(files.readFile(name), std::nullopt);
    }
}

// ---------------------------------------------------------------------------------------------

// Counts what the store asks of the backend, and can refuse to load or hold less.
class CountingRenderer : public NullRenderer {
  public:
    // The name is recorded before the answer is given, so a refused load counts as an attempt too.
    // The multiset keeps duplicates, which lets a test notice a texture that was loaded or
    // unloaded twice.
    bool loadTexture(Texture& t) override {
        loaded.insert(t.name());
        return accept;
    }
    void unloadTexture(Texture& t) override { unloaded.insert(t.name()); }
    int maxTextureSize() const override { return limit; }
    bool accept = true;
    int limit = kDefaultMaxTextureSize;
    std::multiset<std::string> loaded, unloaded;
};

// Content under a temporary root with the game's single "hd" search path. Created objects go to
// the autorelease pool, so it is drained around every test.
class AssetsStoreTest : public ::testing::Test {
  protected:
    AssetsStoreTest() {
        AutoreleasePool::shared().drain();
        files.setRoot(dir.path().string());
        files.setSearchPaths({"hd"});
    }
    // Runs after the members of the derived fixtures are gone and before the members here are. The
    // stores end first, then the pool lets go of what they created, and the backend is still alive
    // through both.
    ~AssetsStoreTest() override { AutoreleasePool::shared().drain(); }
    void write(const std::string& name, const std::string& bytes) {
        writeFile(dir.path() / "hd" / name, bytes);
    }

    TempDir dir;
    ContentFiles files;
    CountingRenderer backend;
    // Handed to the stores as a variable that tests may point elsewhere or set to null in the
    // middle of a test. The stores are expected to notice the change at the next load.
    Renderer* renderer = &backend;
};

class TextureStoreTest : public AssetsStoreTest {
  protected:
    TextureStore textures{files, renderer};
};

// The name stays the relative one that was asked for, while the path is the resolved file. The
// second ask for ship.png returns the same object, and the backend has still seen it once. The
// renderer here decodes nothing, so a PNG without pixel data is good enough.
TEST_F(TextureStoreTest, SizeComesFromTheHeaderAndTexturesAreCached) {
    write("ship.png", pngBytes(48, 24));
    write("sky.jpg", jpegBytes(320, 200).bytes);
    LogCapture log;
    Texture* ship = textures.addImage("ship.png");
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->name(), "ship.png");
    EXPECT_EQ(ship->path(), (dir.path() / "hd" / "ship.png").string());
    EXPECT_EQ(ship->pixelSize(), Size(48, 24));
    Texture* sky = textures.addImage("sky.jpg");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->pixelSize(), Size(320, 200));
    EXPECT_EQ(textures.addImage("ship.png"), ship);
    EXPECT_EQ(textures.find("ship.png"), ship);
    EXPECT_EQ(textures.find("nope.png"), nullptr);
    EXPECT_EQ(textures.count(), 2u);
    EXPECT_EQ(backend.loaded, (std::multiset<std::string>{"ship.png", "sky.jpg"}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextureStoreTest, FailuresGiveNothingAndOneLineNamingTheFile) {
    write("junk.png", "GIF89a and then nothing useful");
    write("refused.png", pngBytes(8, 8));
    struct Case {
        const char* name;
        bool backendAccepts;
        const char* expected;
    } cases[] = {
        {"gone.png", true, "missing"},
        {"junk.png", true, "undecodable"},
        {"refused.png", false, "failed"},
    };
    // Three stages can fail: finding the file, reading its header, and the backend taking the
    // texture. The message has a word for each, and a texture refused by the backend must not stay
    // in the cache.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.accept = c.backendAccepts;
        LogCapture log;
        EXPECT_EQ(textures.addImage(c.name), nullptr);
        EXPECT_EQ(textures.count(), 0u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.expected), std::string::npos) << log.lines[0];
    }
}

// Every screen asks for its pictures again; a bad file is named on the first ask only, and again
// once its bytes change, and a mended file loads.
TEST_F(TextureStoreTest, ABadFileIsNamedOnceAndTriedAgain) {
    // The cut case keeps the first 20 bytes, which end after the width and before the height, and
    // then changes to 12 bytes, which end inside the first chunk's length and type. Both are bad,
    // but in different bytes.
    const std::string png = pngBytes(16, 16);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: no file at all
        std::string changed;               // other bad bytes, named anew
    } cases[] = {
        {"gone.png", std::nullopt, "GIF89a"},
        {"junk.png", "GIF89a and then nothing useful", "still nothing useful"},
        {"cut.png", png.substr(0, 20), png.substr(0, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) write(c.name, *c.bytes);
        LogCapture log;
        // Three asks give one line, so the failure is remembered for reporting. The result itself
        // is not final, since the file is mended further down and the same name then loads.
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(textures.addImage(c.name), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        // New bad bytes count as a new problem: the first ask afterwards adds the second line and
        // the next one adds none. For gone.png the change is from no file to a file.
        write(c.name, c.changed);
        EXPECT_EQ(textures.addImage(c.name), nullptr);
        EXPECT_EQ(textures.addImage(c.name), nullptr);
        EXPECT_EQ(log.lines.size(), 2u) << "the changed file is named once more";
        write(c.name, png);
        EXPECT_NE(textures.addImage(c.name), nullptr) << "a mended file loads";
    }
    textures.removeAll();
    LogCapture log;
    EXPECT_EQ(textures.addImage("never.png"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

// With no renderer set, addImage still returns a texture because the size comes from the file. The
// load goes unseen by the backend, and setting the renderer later affects just the textures added
// from then on.
TEST_F(TextureStoreTest, UsesWhicheverRendererIsSetAtTheTime) {
    write("a.png", pngBytes(4, 4));
    write("b.png", pngBytes(4, 4));
    renderer = nullptr;
    ASSERT_TRUE(textures.addImage("a.png"));
    EXPECT_TRUE(backend.loaded.empty());
    renderer = &backend;
    ASSERT_TRUE(textures.addImage("b.png"));
    EXPECT_EQ(backend.loaded, (std::multiset<std::string>{"b.png"}));
}

TEST_F(TextureStoreTest, RemoveUnusedKeepsWhatOthersHold) {
    for (const char* name : {"held.png", "loose.png", "frame.png"}) write(name, pngBytes(8, 8));
    RefPtr<Texture> held = textures.addImage("held.png");
    // The frame is kept, but no reference to its texture is taken here. That frame.png survives
    // shows that a frame holds its texture.
    RefPtr<SpriteFrame> frame = SpriteFrame::createWhole("f", textures.addImage("frame.png"));
    ASSERT_TRUE(textures.addImage("loose.png"));

    // Until the pool drains, this frame's new textures are still in use.
    textures.removeUnused();
    EXPECT_EQ(textures.count(), 3u);
    EXPECT_TRUE(backend.unloaded.empty());

    // Draining gives up the pool's references. From here held.png is kept by its pointer,
    // frame.png by its frame, and loose.png by the store alone, so it is the one that goes.
    AutoreleasePool::shared().drain();
    textures.removeUnused();
    EXPECT_EQ(textures.count(), 2u);
    EXPECT_TRUE(textures.find("held.png"));
    EXPECT_TRUE(textures.find("frame.png"));
    EXPECT_EQ(backend.unloaded, (std::multiset<std::string>{"loose.png"}));

    frame = {};
    held = {};
    textures.removeUnused();
    EXPECT_EQ(textures.count(), 0u);
    EXPECT_EQ(backend.unloaded, (std::multiset<std::string>{"loose.png", "frame.png", "held.png"}));
}

// Takes the plain fixture so that the store can live in an inner scope and its destructor can be
// watched while the backend is still there to record the calls.
TEST_F(AssetsStoreTest, RemoveAllAndTheDestructorUnloadEverything) {
    write("a.png", pngBytes(4, 4));
    write("b.png", pngBytes(4, 4));
    {
        TextureStore textures(files, renderer);
        // Unlike removeUnused, removeAll unloads a texture that someone still holds. The pointer
        // is declared after the store and so lets go first. In the final check a.png appears once,
        // which shows that the destructor does not unload it again.
        RefPtr<Texture> held = textures.addImage("a.png");
        textures.removeAll();
        EXPECT_EQ(textures.count(), 0u);
        EXPECT_EQ(backend.unloaded, (std::multiset<std::string>{"a.png"}));
        ASSERT_TRUE(textures.addImage("b.png"));
    }
    EXPECT_EQ(backend.unloaded, (std::multiset<std::string>{"a.png", "b.png"}));
}

// ---------------------------------------------------------------------------------------------

std::string sheetXml(const std::string& frames, const std::string& metadata) {
    // Both parts are pasted in as the bodies of their dictionaries, so a test can leave one empty
    // or put broken entries in it while the XML around them stays well formed.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict>" +
           frames + "</dict>\n<key>metadata</key><dict>" + metadata + "</dict>\n</dict></plist>\n";
}

// Formats 1 and 2 are expected to load and 3 to be refused; 2 is the default so that a test not
// concerned with formats need not name one.
std::string meta(const std::string& texture, int format = 2) {
    return "<key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string>";
}

std::string frameXml(const std::string& name, const std::string& rect, bool rotated = false,
                     const std::string& offset = "{0,0}", const std::string& source = "") {
    // An empty source leaves the sourceSize key out altogether instead of writing an empty value,
    // because a missing key has a meaning of its own: the original size falls back to the frame's
    // size.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           (source.empty() ? "" : "<key>sourceSize</key><string>" + source + "</string>") + "</dict>";
}

// A frame of the given rect that lists the pieces holding its visible pixels (the array's body).
std::string piecesXml(const std::string& name, const std::string& rect, const std::string& pieces) {
    // The pieces are pasted in without an array around them, so a test can pass something that is
    // not an array at all.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>pieces</key>" +
           pieces + "</dict>";
}

// The texture is 128×64.
const std::string kGoodFrames =
    frameXml("ship.png", "{{2,4},{30,20}}", false, "{1,-2}", "{34,26}") +
    frameXml("wing.png", "{{68,0},{10,60}}", true, "{0,0}", "{10,60}") +
    "<key>old.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>30</integer>"
    "<key>width</key><integer>16</integer><key>height</key><real>16</real>"
    "<key>offsetX</key><real>0.5</real><key>offsetY</key><integer>-1</integer>"
    "<key>originalWidth</key><integer>20</integer><key>originalHeight</key><integer>18</integer></dict>";

class FrameStoreTest : public AssetsStoreTest {
  protected:
    FrameStoreTest() {
        write("sheets/ui.png", pngBytes(128, 64));
        write("sheets/junk.png", "not an image");
    }
    TextureStore textures{files, renderer};
    // Built after the texture store it uses and therefore destroyed before it.
    FrameStore frames{files, textures};
};

TEST_F(FrameStoreTest, GoodSheetGivesItsFrames) {
    write("sheets/ui.plist", sheetXml(kGoodFrames, meta("ui.png")));
    LogCapture log;
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(frames.count(), 3u);
    Texture* texture = textures.find("sheets/ui.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelSize(), Size(128, 64));

    // Frames in the old style with separate number keys must come out the same way as those
    // written as strings. The rotated wing keeps its rectangle as stored, 10 by 60, but covers 60
    // by 10 in the texture: 68 + 60 is 128, so it just touches the right edge.
    struct Expected {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    } expected[] = {
        {"ship.png", {2, 4, 30, 20}, false, {1, -2}, {34, 26}},
        {"wing.png", {68, 0, 10, 60}, true, {0, 0}, {10, 60}},
        {"old.png", {0, 30, 16, 16}, false, {0.5f, -1}, {20, 18}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* f = frames.frame(e.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name(), e.name);
        EXPECT_EQ(f->texture(), texture);
        EXPECT_EQ(f->rect(), e.rect);
        EXPECT_EQ(f->rotated(), e.rotated);
        EXPECT_EQ(f->offset(), e.offset);
        EXPECT_EQ(f->originalSize(), e.original);
    }

    // A second load changes nothing and says nothing.
    SpriteFrame* ship = frames.findFrame("ship.png");
    // The capture from the top of the test is still running, so the last check covers both loads.
    // The pointer comparison shows that the frames were kept and not rebuilt, and the backend was
    // asked for the texture once.
    EXPECT_TRUE(frames.addSheet("sheets/ui.plist"));
    EXPECT_EQ(frames.findFrame("ship.png"), ship);
    EXPECT_EQ(frames.count(), 3u);
    EXPECT_EQ(textures.count(), 1u);
    EXPECT_EQ(backend.loaded.size(), 1u);
    EXPECT_TRUE(log.lines.empty());
}

// With the keys left out a frame is not rotated, has no offset and takes its original size from
// its own rectangle: 5 by 6 for the string style, 3 by 4 for the old one.
TEST_F(FrameStoreTest, OptionalKeysTakeDefaults) {
    write("sheets/ui.plist",
          sheetXml("<key>bare.png</key><dict><key>frame</key><string>{{1,1},{5,6}}</string></dict>"
                   "<key>old.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                   "<key>width</key><integer>3</integer><key>height</key><integer>4</integer></dict>",
                   meta("ui.png", 1)));
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    SpriteFrame* bare = frames.findFrame("bare.png");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->rotated());
    EXPECT_EQ(bare->offset(), Vec2(0, 0));
    EXPECT_EQ(bare->originalSize(), Size(5, 6));
    SpriteFrame* old = frames.findFrame("old.png");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->offset(), Vec2(0, 0));
    EXPECT_EQ(old->originalSize(), Size(3, 4));
}

// Pieces are measured from the frame's corner and not from the texture's: in a frame at 10,10 the
// first piece stays at 8,0 and does not become 18,10. They keep the order of the sheet, and may
// touch the edge, as 9 + 3 = 12 does in a frame 12 high. A frame without the key has an empty
// list.
TEST_F(FrameStoreTest, PiecesOfAFrameAreReadInsideItsRect) {
    write("sheets/ui.plist",
          sheetXml(piecesXml("spark.png", "{{10,10},{20,12}}",
                             "<array><string>{{8,0},{4,3}}</string><string>{{0,3},{20,6}}</string>"
                             "<string>{{8,9},{4,3}}</string></array>") +
                       frameXml("plain.png", "{{40,0},{8,8}}"),
                   meta("ui.png")));
    LogCapture log;
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(frames.findFrame("spark.png") && frames.findFrame("plain.png"));
    EXPECT_EQ(frames.findFrame("spark.png")->pieces(),
              (std::vector<Rect>{{8, 0, 4, 3}, {0, 3, 20, 6}, {8, 9, 4, 3}}));
    EXPECT_TRUE(frames.findFrame("plain.png")->pieces().empty());
}

TEST_F(FrameStoreTest, BadPiecesMakeTheSheetMalformed) {
    const std::string ship = frameXml("ship.png", "{{0,0},{8,8}}");
    std::string nine = "<array>";
    // The remainder keeps x between 0 and 3, so each piece of one pixel lies inside the 8 by 8
    // frame. Only the number of pieces can make this case fail.
    for (int i = 0; i < 9; ++i) nine += "<string>{{" + std::to_string(i % 4) + ",0},{1,1}}</string>";
    nine += "</array>";
    // The sheets also contain a sound ship.png, which must not be added either: one bad frame
    // rejects the whole sheet. The edge cases miss by one pixel, with 2 + 7 = 9 across and 5 + 4 =
    // 9 down in a frame of 8 by 8.
    struct Case {
        const char* label;
        std::string pieces;
    } cases[] = {
        {"not an array", "<string>{{0,0},{4,4}}</string>"},
        {"an empty array", "<array/>"},
        {"a piece that is no rect", "<array><string>{{0,0},{4}}</string></array>"},
        {"a piece that is a number", "<array><integer>4</integer></array>"},
        {"a piece past the frame's right edge", "<array><string>{{2,0},{7,4}}</string></array>"},
        {"a piece below the frame", "<array><string>{{0,5},{4,4}}</string></array>"},
        {"a piece left of the frame", "<array><string>{{-1,0},{4,4}}</string></array>"},
        {"an empty piece", "<array><string>{{0,0},{0,4}}</string></array>"},
        {"more pieces than a frame may have", nine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write("sheets/ui.plist",
              sheetXml(ship + piecesXml("bad.png", "{{20,20},{8,8}}", c.pieces), meta("ui.png")));
        frames.removeAll();
        LogCapture log;
        EXPECT_FALSE(frames.addSheet("sheets/ui.plist"));
        EXPECT_EQ(frames.count(), 0u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("bad.png"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("pieces"), std::string::npos) << log.lines[0];
    }
}

// The image name is taken relative to the sheet's directory and then tidied: ../ui.png in
// sheets/sub becomes sheets/ui.png, the same key a direct request would use. Going up is fine as
// long as the result stays inside the root.
TEST_F(FrameStoreTest, TextureIsFoundBesideTheSheet) {
    struct Case {
        const char* plist;
        std::string metadata;
        const char* texture;
    } cases[] = {
        {"sheets/ui.plist", meta("ui.png"), "sheets/ui.png"},
        {"sheets/real.plist", "<key>realTextureFileName</key><string>ui.png</string>", "sheets/ui.png"},
        {"sheets/sub/deep.plist", meta("../ui.png"), "sheets/ui.png"},
        {"ui.plist", meta("sheets/ui.png"), "sheets/ui.png"},
        {"sheets/plain.plist", "", "sheets/plain.png"},  // old sheets name the image after themselves
    };
    write("sheets/plain.png", pngBytes(128, 64));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        write(c.plist, sheetXml(frameXml("f.png", "{{0,0},{8,8}}"), c.metadata));
        // Both stores are emptied so that each case has to resolve and load its texture anew;
        // otherwise the lookup at the end could find one left by an earlier sheet.
        frames.removeAll();
        textures.removeAll();
        LogCapture log;
        ASSERT_TRUE(frames.addSheet(c.plist));
        EXPECT_TRUE(log.lines.empty());
        ASSERT_TRUE(frames.findFrame("f.png"));
        EXPECT_EQ(frames.findFrame("f.png")->texture(), textures.find(c.texture));
    }
}

TEST_F(FrameStoreTest, BadSheetsAddNothingAndLogOneLine) {
    const std::string ship = frameXml("ship.png", "{{0,0},{8,8}}");
    struct Case {
        const char* label;
        std::optional<std::string> plist;  // nullopt: no file at all
        const char* mustName;              // besides the sheet's own name
    } cases[] = {
        {"missing sheet file", std::nullopt, "missing"},
        {"malformed XML", "<plist><dict><key>frames</key><dict>", "malformed"},
        {"root is an array", "<plist><array><dict/></array></plist>", "malformed"},
        {"frames is a string", "<plist><dict><key>frames</key><string>x</string></dict></plist>", "frames"},
        {"metadata is an array",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><array/></dict></plist>", "metadata"},
        {"bad rect string", sheetXml(ship + frameXml("bad.png", "{{1,2},{3}}"), meta("ui.png")), "bad.png"},
        {"bad offset", sheetXml(ship + frameXml("bad.png", "{{0,0},{4,4}}", false, "{1;2}"), meta("ui.png")),
         "bad.png"},
        {"rotated as a string",
         sheetXml(ship + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                         "<key>rotated</key><string>true</string></dict>",
                  meta("ui.png")),
         "bad.png"},
        {"frame entry not a dict",
         sheetXml(ship + "<key>bad.png</key><string>{{0,0},{4,4}}</string>", meta("ui.png")), "bad.png"},
        {"old frame without height",
         sheetXml(
             ship + "<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                    "<key>width</key><integer>3</integer></dict>",
             meta("ui.png", 0)),
         "bad.png"},
        {"negative size", sheetXml(ship + frameXml("bad.png", "{{10,10},{-4,4}}"), meta("ui.png")),
         "bad.png"},
        {"frame past the right edge",
         sheetXml(ship + frameXml("bad.png", "{{120,0},{16,16}}"), meta("ui.png")), "bad.png"},
        {"frame above the top", sheetXml(ship + frameXml("bad.png", "{{0,-1},{16,16}}"), meta("ui.png")),
         "bad.png"},
        // Fits as stored unrotated (110 ≤ 128) but not turned (100 + 60 > 128).
        {"rotated frame past the edge",
         sheetXml(ship + frameXml("bad.png", "{{100,0},{10,60}}", true), meta("ui.png")), "bad.png"},
        {"unsupported format", sheetXml(ship, meta("ui.png", 3)), "format"},
        {"missing texture", sheetXml(ship, meta("gone.png")), "sheets/gone.png"},
        {"undecodable texture", sheetXml(ship, meta("junk.png")), "junk.png"},
        {"texture outside the root", sheetXml(ship, meta("../../ui.png")), "../../ui.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The file may not exist yet, and the error code keeps its removal from throwing. Removing
        // it matters for the case without a sheet, which would otherwise read whatever was written
        // before.
        std::error_code ec;
        fs::remove(dir.path() / "hd/sheets/ui.plist", ec);
        if (c.plist) write("sheets/ui.plist", *c.plist);
        LogCapture log;
        EXPECT_FALSE(frames.addSheet("sheets/ui.plist"));
        EXPECT_EQ(frames.count(), 0u);
        EXPECT_EQ(frames.findFrame("ship.png"), nullptr);
        // Holds even where the texture itself is good and just a frame is wrong, so a rejected
        // sheet leaves no texture behind. To check a frame against the texture's edges its size
        // has to be known before the texture is kept.
        EXPECT_EQ(textures.count(), 0u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sheets/ui.plist"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.mustName), std::string::npos) << log.lines[0];
    }

    // A failed sheet is not remembered as loaded: once fixed it loads.
    write("sheets/ui.plist", sheetXml(ship, meta("ui.png")));
    EXPECT_TRUE(frames.addSheet("sheets/ui.plist"));
    EXPECT_TRUE(frames.findFrame("ship.png"));
}

TEST_F(FrameStoreTest, ABadSheetIsNamedOnceForTheSameBytes) {
    struct Case {
        const char* label;
        std::optional<std::string> plist;  // nullopt: no file at all
    } cases[] = {
        {"missing sheet file", std::nullopt},
        {"malformed XML", "<plist><dict><key>frames</key><dict>"},
        {"undecodable texture", sheetXml(frameXml("ship.png", "{{0,0},{8,8}}"), meta("junk.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove(dir.path() / "hd/sheets/ui.plist", ec);
        if (c.plist) write("sheets/ui.plist", *c.plist);
        LogCapture log;
        // Repeats the ask with nothing changed on disk. The store is not emptied between the
        // cases, so what it remembers about a sheet carries over from one to the next.
        for (int ask = 0; ask < 3; ++ask) EXPECT_FALSE(frames.addSheet("sheets/ui.plist"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sheets/ui.plist"), std::string::npos) << log.lines[0];
        // Still a bad sheet, since its root is an array, but with other bytes. The label inside
        // makes the text differ from case to case, so it cannot be taken for a sheet that was
        // already reported.
        write("sheets/ui.plist",
              std::string("<plist><array><string>") + c.label + "</string></array></plist>");
        EXPECT_FALSE(frames.addSheet("sheets/ui.plist"));
        EXPECT_FALSE(frames.addSheet("sheets/ui.plist"));
        EXPECT_EQ(log.lines.size(), 2u) << "the changed sheet is named once more";
    }
}

// The two lookups differ in the log alone: findFrame is for asking whether a frame exists, and
// frame is for callers that expect it to.
TEST_F(FrameStoreTest, MissingFrameLogsOnlyWhenAskedLoudly) {
    write("sheets/ui.plist", sheetXml(kGoodFrames, meta("ui.png")));
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    LogCapture log;
    EXPECT_EQ(frames.findFrame("nope.png"), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(frames.frame("nope.png"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "frame missing: nope.png");
}

// Adding under a name in use swaps the frame and leaves the count at 3. removeAll must also forget
// that the sheet was loaded, or the next addSheet would do nothing and leave the store empty. The
// original rectangle coming back shows that the sheet was read again.
TEST_F(FrameStoreTest, AddFrameReplacesAndRemoveAllForgetsSheets) {
    write("sheets/ui.plist", sheetXml(kGoodFrames, meta("ui.png")));
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    Texture* texture = textures.find("sheets/ui.png");
    SpriteFrame* whole = SpriteFrame::createWhole("whole", texture);
    frames.addFrame("ship.png", whole);
    EXPECT_EQ(frames.frame("ship.png"), whole);
    EXPECT_EQ(frames.count(), 3u);

    frames.removeAll();
    EXPECT_EQ(frames.count(), 0u);
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    EXPECT_EQ(frames.count(), 3u);
    EXPECT_EQ(frames.frame("ship.png")->rect(), Rect(2, 4, 30, 20));
}

TEST_F(FrameStoreTest, SheetTextureStaysWhileItsFramesHoldIt) {
    write("sheets/ui.plist", sheetXml(kGoodFrames, meta("ui.png")));
    write("loose.png", pngBytes(4, 4));
    ASSERT_TRUE(frames.addSheet("sheets/ui.plist"));
    ASSERT_TRUE(textures.addImage("loose.png"));
    // Until this drain the pool would keep both new textures in use. Afterwards the sheet's
    // texture is held by the frames in the store, and loose.png by nothing but the cache.
    AutoreleasePool::shared().drain();

    textures.removeUnused();
    EXPECT_TRUE(textures.find("sheets/ui.png"));
    EXPECT_FALSE(textures.find("loose.png"));
    ASSERT_TRUE(frames.findFrame("ship.png"));
    EXPECT_EQ(frames.findFrame("ship.png")->texture()->pixelSize(), Size(128, 64));

    // The frames are the last to hold the sheet's texture, so they have to go first; with the
    // calls the other way round the texture would still count as used.
    frames.removeAll();
    textures.removeUnused();
    EXPECT_EQ(textures.count(), 0u);
    EXPECT_EQ(backend.unloaded, (std::multiset<std::string>{"loose.png", "sheets/ui.png"}));
}

// ---------------------------------------------------------------------------------------------

// A PNG that ends without IEND, as a download cut short leaves it.
std::string pngWithoutEnd(uint32_t width, uint32_t height) {
    std::string png = pngBytes(width, height);
    // The end chunk carries no data and so takes exactly 12 bytes: length, type and CRC at 4 bytes
    // each.
    return png.substr(0, png.size() - 12);
}

// A few bytes of header claiming a huge picture: a decoder would ask for width × height × 4 bytes.
std::string lyingPng(uint32_t width, uint32_t height, size_t total) {
    std::string png = pngBytes(width, height);
    std::string end = png.substr(png.size() - 12);
    png.resize(png.size() - 12);
    // Pads the file to exactly total bytes. With a total of 100 there are 33 bytes so far, 12 go
    // to this chunk's frame and 12 to the end chunk, which leaves 43 of filler. A total below 57
    // would wrap the unsigned subtraction.
    pngChunk(png, "IDAT", std::string(total - png.size() - 12 - 12, '\x78'));
    return png + end;
}

// Two scans with a table between them, as a progressive JPEG has, and stuffed and restart bytes.
std::string progressiveJpeg(uint16_t width, uint16_t height) {
    std::string j = jpegBytes(width, height, 0xC2).bytes;
    j.resize(j.size() - 2);  // before EOI
    // The table again carries bytes that read like a frame header, this time of 1 x 1, so a reader
    // looking for the end of the file must skip it by its length.
    j += segment(0xC4, sofPayload(1, 1));
    j += segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    // FF D0 is a restart marker and FF 00 a stuffed byte. Neither ends the scan; the closing FF D9
    // does.
    j += std::string("\xAB\xFF\xD0\xCD\xFF\x00\xFF\xD9", 8);
    return j;
}

class HostilePictures : public AssetsStoreTest {
  protected:
    HostilePictures() { write("sheet.png", pngBytes(128, 64)); }
    TextureStore textures{files, renderer};
    FrameStore frames{files, textures};
};

// Pictures and sheets that lie about themselves: each is refused with one line naming the file and
// what is wrong, before any decoder sees it; the honest ones at the limits load.
TEST_F(HostilePictures, AreRefusedWithALineBeforeDecoding) {
    const std::string jpeg = jpegBytes(64, 48).bytes;
    const std::string progressive = progressiveJpeg(32, 16);
    // Searching from the back finds the second table, as the first one comes before the frame
    // header. The case that uses it keeps six bytes from here: marker, length and two bytes of a
    // payload that should have fifteen.
    const size_t tableBetweenScans = progressive.rfind("\xFF\xC4");
    // Offsets are checked against the original size: with an 8 by 8 frame from a 10 by 10 source,
    // 2 is accepted and 2.5 refused. The scan cut leaves 12 34 FF, so the file ends on a byte that
    // could begin a marker. Add bad sheets over sheet.png before trim.plist, which loads that
    // texture; once it is cached, an empty load record shows less.
    struct Case {
        const char* label;
        const char* file;  // a picture, or a sheet over the 128×64 "sheet.png"
        std::string bytes;
        const char* mustName;  // nullptr: it loads
        int limit = Renderer::kDefaultMaxTextureSize;
    } cases[] = {
        {"24000 x 24000 png", "huge.png", pngBytes(24000, 24000),
         "too large (24000x24000, at most 4096x4096)"},
        {"100 bytes claiming 65535 x 65535", "liar.png", lyingPng(65535, 65535, 100),
         "too large (65535x65535"},
        {"one pixel too wide", "wide.png", pngBytes(4097, 16), "too large (4097x16"},
        {"one pixel too tall", "tall.jpg", jpegBytes(16, 4097).bytes, "too large (16x4097"},
        {"the renderer's own smaller limit", "big.png", pngBytes(2048, 8), "at most 1024x1024", 1024},
        {"png at the limit", "edge.png", pngBytes(4096, 4096), nullptr},
        {"jpeg at a smaller limit", "edge.jpg", jpegBytes(1024, 1024).bytes, nullptr, 1024},
        {"png without IEND", "cut.png", pngWithoutEnd(64, 32), "truncated"},
        {"jpeg without EOI", "cut.jpg", jpeg.substr(0, jpeg.size() - 2), "truncated"},
        {"jpeg cut after a 0xFF in its scan", "scan.jpg", jpeg.substr(0, jpeg.size() - 4), "truncated"},
        {"jpeg cut in the table between its scans", "table.jpg", progressive.substr(0, tableBetweenScans + 6),
         "truncated"},
        {"progressive jpeg", "whole.jpg", progressive, nullptr},
        {"zero-size frame", "zero.plist", sheetXml(frameXml("f.png", "{{4,4},{0,0}}"), meta("sheet.png")),
         "frame f.png has a zero size"},
        {"frame of no height", "flat.plist", sheetXml(frameXml("f.png", "{{4,4},{8,0}}"), meta("sheet.png")),
         "frame f.png has a zero size"},
        {"negative width", "neg.plist", sheetXml(frameXml("f.png", "{{40,4},{-8,8}}"), meta("sheet.png")),
         "frame f.png has a negative size"},
        {"frame outside its texture", "out.plist",
         sheetXml(frameXml("f.png", "{{200,300},{8,8}}"), meta("sheet.png")),
         "frame f.png lies outside its 128x64 texture"},
        {"NaN in a rectangle", "nan.plist", sheetXml(frameXml("f.png", "{{nan,0},{8,8}}"), meta("sheet.png")),
         "frame f.png has a bad or missing \"frame\""},
        {"absurd offset", "far.plist",
         sheetXml(frameXml("f.png", "{{0,0},{8,8}}", false, "{1e30,0}", "{10,10}"), meta("sheet.png")),
         "frame f.png has an offset"},
        {"offset past its source", "off.plist",
         sheetXml(frameXml("f.png", "{{0,0},{8,8}}", false, "{0,-2.5}", "{10,10}"), meta("sheet.png")),
         "frame f.png has an offset"},
        {"absurd source size", "vast.plist",
         sheetXml(frameXml("f.png", "{{0,0},{8,8}}", false, "{0,0}", "{1e9,1e9}"), meta("sheet.png")),
         "source size 1e+09x1e+09"},
        {"trimmed frame at the edge of its source", "trim.plist",
         sheetXml(frameXml("f.png", "{{120,56},{8,8}}", false, "{-2,2}", "{10,10}"), meta("sheet.png")),
         nullptr},
        {"sheet over a lying picture", "liar.plist",
         sheetXml(frameXml("f.png", "{{0,0},{8,8}}"), meta("huge.png")), "too large (24000x24000"},
    };
    // The last sheet needs this picture on disk, whatever the other cases write. The first case
    // has already had it reported on its own, yet the sheet must still produce a line, under the
    // sheet's name.
    write("huge.png", pngBytes(24000, 24000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write(c.file, c.bytes);
        backend.limit = c.limit;
        // The textures stay cached from case to case, but the record of loads starts empty, so
        // whatever it holds later was passed on by the case at hand.
        backend.loaded.clear();
        frames.removeAll();
        LogCapture log;
        const bool sheet = std::string_view(c.file).ends_with(".plist");
        const bool loaded = sheet ? frames.addSheet(c.file) : textures.addImage(c.file) != nullptr;
        if (!c.mustName) {
            EXPECT_TRUE(loaded);
            // The text after the check is built only if the check fails, and then there is a first
            // line to show. The same holds for the name of the loaded texture further down.
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(sheet ? frames.findFrame("f.png") != nullptr : textures.find(c.file) != nullptr);
        // The order matters, not just the refusal: nothing may reach the backend first. For a
        // sheet this includes its sound texture, which must not be loaded before the frames have
        // been checked.
        EXPECT_TRUE(backend.loaded.empty()) << "handed to the decoder: " << *backend.loaded.begin();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.mustName), std::string::npos) << log.lines[0];
    }
}

}  // namespace
}  // namespace kite
