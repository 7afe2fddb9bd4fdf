// The frame figures of a long run: resident memory, the texture cache, the longest frames of the
// battle and between battles, and one line for each screen that comes in.
#include "hosts/desktop/FrameStats.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Writes the highest byte first, the order PNG uses: 64 becomes 00 00 00 40.
void put32(std::string& s, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xff);
}

// Appends the length, type, data and checksum of a chunk. The length counts the data alone, while
// the checksum covers the type as well, so IEND with no data has length 0 and still a checksum
// over four bytes.
void pngChunk(std::string& png, const std::string& type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    uint32_t c = 0xffffffffu;
    for (unsigned char b : body) {
        c ^= b;
        // One bit per step: 0u - (c & 1u) is all ones when the low bit is set and zero otherwise,
        // so the polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    png += body;
    put32(png, ~c);
}

// A PNG's signature, header and end: all the cache reads of a picture without a real renderer.
std::string pngHeader(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    put32(header, width);
    put32(header, height);
    // The length is given because the text holds zero bytes; without it the string would end after
    // two bytes and the header would be too short.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IEND", "");
    return png;
}

// A layer whose type name the test chooses, which is the name the screen lines print. The pointer
// is kept without a copy, so it must outlive the layer; the callers pass literals.
class NamedLayer : public kite::Layer {
  public:
    explicit NamedLayer(const char* name) : name_(name) {}
    const char* typeName() const override { return name_; }

  private:
    const char* name_;
};

kite::Scene* sceneShowing(const char* name) {
    kite::Scene* scene = kite::Scene::create();
    auto* layer = new NamedLayer(name);
    scene->addChild(layer);
    // Gives up the reference from new, so that the scene alone keeps the layer alive.
    layer->release();
    return scene;
}

// A readable zero gives 0 bytes, while text that is cut short, negative or not a number gives no
// value, so a caller can tell "nothing resident" from "unknown".
TEST(FrameStats, ResidentMemoryIsTheSecondFieldOfStatmInPages) {
    struct Case {
        const char* statm;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"51234 1200 300 10 0 4000 0\n", uint64_t{1200} * 4096},
        {"7 7 0 0 0 0 0", uint64_t{7} * 4096},
        {"0 0 0 0 0 0 0", uint64_t{0}},
        {"", std::nullopt},
        {"51234", std::nullopt},
        {"51234 ", std::nullopt},
        {"51234 x 300", std::nullopt},
        {"-5 3 0", std::nullopt},
        {"100 200 0 0 0 0 0", std::nullopt},  // more resident than the whole: not a statm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statm);
        // The page size is passed in, so the result is the same on every machine: 1200 pages *
        // 4096 = 4915200 bytes.
        EXPECT_EQ(residentFromStatm(c.statm, 4096), c.bytes);
    }
}

TEST(FrameStats, ResidentMemoryFollowsWhatTheProcessTouches) {
    const std::optional<uint64_t> before = residentBytes();
    ASSERT_TRUE(before.has_value());
    constexpr size_t kTouched = 64u << 20;
    // Filling the block with ones writes to its pages, which makes them resident; merely reserved
    // memory would not count.
    std::vector<char> block(kTouched, 1);
    const std::optional<uint64_t> after = residentBytes();
    ASSERT_TRUE(after.has_value());
    // Half of the 64 MiB is enough, which leaves room for other memory of the process going away
    // between the two readings.
    EXPECT_GE(*after, *before + kTouched / 2);
    // Reads the block after the second measurement, so the fill has a use and the block is still
    // needed at that point.
    EXPECT_EQ(block[kTouched - 1], 1);
}

TEST(FrameStats, TheTextureCacheIsCountedWithFourBytesAPixel) {
    kite::testkit::Harness h;
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/frame_stats_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "hd");
    for (auto [name, w, h] : {std::tuple{"a.png", 64u, 32u}, std::tuple{"b.png", 10u, 3u}})
        std::ofstream(root / "hd" / name, std::ios::binary) << pngHeader(w, h);
    h.setContentRoot(root.string());
    h.director().files().setSearchPaths({"hd"});
    kite::TextureStore& store = h.director().textures();

    EXPECT_EQ(textureFigures(store), (TextureFigures{0, 0}));
    ASSERT_NE(store.addImage("a.png"), nullptr);
    ASSERT_NE(store.addImage("b.png"), nullptr);
    ASSERT_NE(store.addImage("a.png"), nullptr);  // cached: counted once
    // The bytes come from the picture sizes, not from the tiny files: (64 * 32 + 10 * 3) * 4 =
    // 8312.
    EXPECT_EQ(textureFigures(store), (TextureFigures{2, (64 * 32 + 10 * 3) * 4}));
    store.removeAll();
    fs::remove_all(root);
}

// Frame times go in as seconds and come out as milliseconds. A frame belongs to the battle if it
// comes after battleBegins and before battleEnds; all others share the figure for between, where
// 40 ms beats the later 20 ms.
TEST(FrameStats, TheBattleAndTheScreensBetweenKeepTheirOwnLongestFrame) {
    kite::testkit::Harness h;
    FrameStats stats(h.director(), [](const std::string&) {});
    stats.frameTook(0.040);  // a screen loading its pictures
    stats.battleBegins();
    stats.frameTook(0.004);
    stats.frameTook(0.0125);
    stats.frameTook(0.008);
    stats.battleEnds();
    stats.frameTook(0.020);
    const std::string first = stats.takeFigures();
    EXPECT_EQ(first.rfind("longest frame 12.50 ms, between 40.00 ms, resident ", 0), 0u) << first;
    EXPECT_NE(first.find(" kB, textures 0, 0 bytes"), std::string::npos) << first;
    // Each report starts both over.
    stats.battleBegins();
    stats.frameTook(0.003);
    // No frame came outside the battle since the last report, so that figure is back at zero.
    EXPECT_EQ(stats.takeFigures().rfind("longest frame 3.00 ms, between 0.00 ms", 0), 0u);
}

TEST(FrameStats, EachScreenIsReportedOnceItsCrossFadeIsOver) {
    kite::testkit::Harness h;
    std::vector<std::string> lines;
    FrameStats stats(h.director(), [&lines](const std::string& line) { lines.push_back(line); });
    stats.watchScreen();
    EXPECT_TRUE(lines.empty());  // nothing runs yet

    h.director().start(sceneShowing("QM_Menu"));
    stats.watchScreen();
    // A second look at the same screen must add no line.
    stats.watchScreen();
    EXPECT_EQ(lines, std::vector<std::string>{"stats: screen QM_Menu: textures 0, 0 bytes"});

    h.director().replace(sceneShowing("QM_Guanka"), 0.5f);
    for (int frame = 0; frame < 60; ++frame) {
        // Looks once per frame, as a running game would. While the half-second fade lasts the
        // count must stay at 1, and afterwards the new screen may add exactly one line however
        // many frames follow.
        h.advanceFrames(1);
        stats.watchScreen();
        if (h.director().isInTransition()) {
            EXPECT_EQ(lines.size(), 1u);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"stats: screen QM_Menu: textures 0, 0 bytes",
                                               "stats: screen QM_Guanka: textures 0, 0 bytes"}));
}

}  // namespace
}  // namespace host
