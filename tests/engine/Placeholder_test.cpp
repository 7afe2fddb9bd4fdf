// A pack's manifest and the placeholders it sizes: a picture that is missing or damaged still takes
// its place, as a plain box of its size, and a pack holding none of its manifest's files is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/PackManifest.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/RefCounted.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

// Both arguments are pasted in verbatim, so callers pass JSON list items and object members
// without the outer brackets. That is what lets a test build a wrong shape: files of 7 gives
// "files": [7], a list holding a number.
std::string manifestJson(const std::string& files, const std::string& pictures, int version = 1) {
    return R"({"version": )" + std::to_string(version) + R"(, "files": [)" + files + R"(], "pictures": {)" +
           pictures + "}}";
}

// The names overlap on purpose: ui.png is a file but not a picture, go.png is a picture but not a
// file, and sky.jpg is both. Several tests rely on these differences, and the refusal message
// counts the four entries.
const std::string kFiles = R"("ui.plist", "ui.png", "sky.jpg", "sound/ping.wav")";
const std::string kPictures =
    R"("go.png": {"width": 90, "height": 40}, "sky.jpg": {"width": 1136, "height": 640})";

// A content file under the root's "hd" folder.
void writeContent(const testkit::TempDir& root, const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(root.path()) / "hd" / name;
    // A name may carry its own folder, as sound/ping.wav does, and an ofstream does not create
    // folders, so the parent must exist first.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next read sees the whole file. Writing a name again replaces its content, which the tests
    // use to swap manifests.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Content under a temporary root with the single "hd" search path.
class PackTest : public ::testing::Test {
  protected:
    PackTest() {
        AutoreleasePool::shared().drain();
        files.setRoot(dir.path());
        files.setSearchPaths({"hd"});
    }
    // The destructor's body runs before the members are destroyed, so whatever the pool still
    // holds goes while the stores and the folder exist.
    ~PackTest() override { AutoreleasePool::shared().drain(); }
    void write(const std::string& name, const std::string& bytes) { writeContent(dir, name, bytes); }
    // Joined with a plain slash because the tests compare this text character for character with
    // the paths in faults and log lines.
    std::string hd() const { return dir.path() + "/hd"; }

    // The order of these members matters. The texture store is built from the content files and
    // the renderer pointer, and the frame store from the content files and the texture store, so
    // each must come after what it uses; destruction runs the other way round.
    testkit::TempDir dir;
    ContentFiles files;
    // Stays null: these tests look at sizes, names and log lines and draw nothing.
    Renderer* renderer = nullptr;
    TextureStore textures{files, renderer};
    FrameStore frames{files, textures};
};

TEST_F(PackTest, TheManifestGivesEveryPicturesSizeAndEveryFile) {
    write(PackManifest::kFileName, manifestJson(kFiles, kPictures));
    const PackManifest m = PackManifest::read(files);
    ASSERT_EQ(m.state(), PackManifest::State::Read) << m.fault();
    EXPECT_EQ(m.pictureSize("go.png"), Size(90, 40));
    EXPECT_EQ(m.pictureSize("sky.jpg"), Size(1136, 640));
    EXPECT_EQ(m.pictureSize("ui.png"), std::nullopt) << "a file is not a picture unless it is listed as one";
    EXPECT_EQ(m.files(), (std::vector<std::string>{"ui.plist", "ui.png", "sky.jpg", "sound/ping.wav"}));
    // A ContentFiles with no root and no search path finds no manifest. That is Absent, a state
    // apart from Damaged, because a missing manifest has no fault to name.
    EXPECT_EQ(PackManifest::read(ContentFiles{}).state(), PackManifest::State::Absent);
}

TEST_F(PackTest, ADamagedManifestIsNamedWithWhatIsWrong) {
    // Each case breaks one thing and names a fragment its fault must contain. The first keeps 40
    // characters: 25 up to the opening bracket of the list, then 15 of the names, which ends
    // inside "ui.png". The picture cases step outside whole numbers from 1 to 16384: 0, 9.5, 99999
    // and the text "9".
    const struct {
        const char* label;
        std::string json;
        const char* fault;
    } cases[] = {
        {"cut short", manifestJson(kFiles, kPictures).substr(0, 40), "is not JSON"},
        {"not an object", "[1, 2]", "is not a JSON object"},
        {"another version", manifestJson(kFiles, kPictures, 2), "has no \"version\" 1"},
        {"no file list", R"({"version": 1, "pictures": {}})", "has no \"files\" array"},
        {"a file outside the pack", manifestJson(R"("../saves/wyrmwing.db")", kPictures),
         "not a content name"},
        {"a file that is a number", manifestJson("7", kPictures), "not a content name"},
        {"no pictures", R"({"version": 1, "files": []})", "has no \"pictures\" object"},
        {"no height", manifestJson(kFiles, R"("go.png": {"width": 90})"), "picture go.png has no whole"},
        {"a fractional width", manifestJson(kFiles, R"("go.png": {"width": 9.5, "height": 4})"), "go.png"},
        {"a zero width", manifestJson(kFiles, R"("go.png": {"width": 0, "height": 4})"), "go.png"},
        {"a huge height", manifestJson(kFiles, R"("go.png": {"width": 9, "height": 99999})"), "go.png"},
        {"a size as text", manifestJson(kFiles, R"("go.png": {"width": "9", "height": 4})"), "go.png"},
        {"a picture that is a list", manifestJson(kFiles, R"("go.png": [9, 4])"), "go.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The path is used for the messages; the JSON is handed over directly, so no file is
        // written here.
        const PackManifest m = PackManifest::parse(c.json, "hd/manifest.json");
        EXPECT_EQ(m.state(), PackManifest::State::Damaged);
        // Searching backwards from position 0 can match at position 0 and nowhere else, so this
        // checks that the fault starts with the path.
        EXPECT_EQ(m.fault().rfind("hd/manifest.json: ", 0), 0u) << m.fault();
        EXPECT_NE(m.fault().find(c.fault), std::string::npos) << m.fault();
        // In the case of another version the go.png entry itself is well formed at 90 by 40, and
        // its size must still not come through.
        EXPECT_EQ(m.pictureSize("go.png"), std::nullopt) << "nothing of a damaged manifest is trusted";
        EXPECT_TRUE(m.files().empty());
    }
}

TEST_F(PackTest, PlaceholdersTakeTheManifestsSizeOnePerName) {
    write(PackManifest::kFileName, manifestJson(kFiles, kPictures));
    // The pack is refused unless one of the listed files exists. An empty file is enough, since
    // presence counts and not content.
    write("ui.png", "");
    testkit::LogCapture log;
    ASSERT_TRUE(frames.openPack());
    // The first two sizes come from the manifest. The last name is not among its pictures and
    // falls back to the fixed size.
    const struct {
        const char* name;
        Size size;
    } cases[] = {
        {"go.png", {90, 40}},
        {"sky.jpg", {1136, 640}},
        {"unlisted.png", FrameStore::kPlaceholderSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* p = frames.placeholder(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isPlaceholder());
        EXPECT_EQ(p->name(), c.name);
        EXPECT_EQ(p->originalSize(), c.size);
        EXPECT_EQ(p->rect(), Rect(0, 0, c.size.width, c.size.height));
        // Asking again must give the same object, so a name has one placeholder however often it
        // is wanted.
        EXPECT_EQ(frames.placeholder(c.name), p);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // The next start may bring another pack, with other sizes.
    write(PackManifest::kFileName, manifestJson(kFiles, R"("go.png": {"width": 12, "height": 10})"));
    // This has to drop the manifest along with the placeholders. If either stayed, go.png would
    // still measure 90 by 40 below instead of 12 by 10.
    frames.removeAll();
    EXPECT_EQ(frames.placeholder("go.png")->originalSize(), Size(12, 10)) << "read again when first needed";
}

TEST_F(PackTest, WithoutAUsableManifestPlaceholdersTakeTheFixedSizeWithOneLine) {
    const struct {
        const char* label;
        std::optional<std::string> manifest;
        std::string line;
    } cases[] = {
        {"no manifest", std::nullopt, "content pack without manifest.json: placeholders are 64x64"},
        {"a damaged one", manifestJson(kFiles, R"("go.png": {"width": 90})"),
         "content manifest damaged: " + hd() +
             "/manifest.json: picture go.png has no whole width and height "
             "from 1 to 16384; placeholders are 64x64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        // The overload with an error code does not throw, and the code is ignored because in the
        // first case there may be nothing to remove.
        fs::remove(hd() + "/manifest.json", ec);
        if (c.manifest) write(PackManifest::kFileName, *c.manifest);
        // Asked first by a placeholder (no start ran), then by a start: one line each time it is read.
        for (bool start : {false, true}) {
            // Forgets the manifest that was read, so both rounds read it afresh and the line is
            // expected again in each. The capture begins after it and sees one round.
            frames.removeAll();
            testkit::LogCapture log;
            if (start) {
                // The pack opens even so: without a usable manifest there is no list of files to
                // hold it against.
                EXPECT_TRUE(frames.openPack());
            }
            EXPECT_EQ(frames.placeholder("go.png")->originalSize(), FrameStore::kPlaceholderSize);
            EXPECT_EQ(frames.placeholder("sky.jpg")->originalSize(), FrameStore::kPlaceholderSize);
            // Two placeholders were asked for, and a start ran in the second round, yet the whole
            // log must be this one line.
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        }
    }
}

TEST_F(PackTest, APackHoldingNoneOfItsManifestsFilesIsRefusedNamingItsFolder) {
    write(PackManifest::kFileName, manifestJson(kFiles, kPictures));
    // This name appears among the pictures but not in the file list, so its presence must not
    // count towards the four.
    write("go.png", "a picture the manifest does not list as a file");
    testkit::LogCapture log;
    EXPECT_FALSE(frames.openPack());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"content pack refused: " + hd() +
                                                    " holds none of the 4 files its manifest.json lists"});
    // The same reason is available from a freshly read manifest without the log prefix; an empty
    // string, as at the end of this test, means the pack is accepted.
    EXPECT_EQ(PackManifest::read(files).refusal(files),
              hd() + " holds none of the 4 files its manifest.json lists");

    // One of them is enough: a pack may be partly damaged and still be the game's.
    write("sound/ping.wav", "");
    // Drops the refusal logged above, so the check below sees the second opening alone.
    log.clear();
    EXPECT_TRUE(frames.openPack());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(PackManifest::read(files).refusal(files), "");
}

// Draws nothing but keeps every batch of triangles it was handed.
class RecordingRenderer : public NullRenderer {
  public:
    // The vertices are copied because the caller's array need not outlive the call. The texture is
    // only a borrowed pointer, null for flat colour.
    struct Batch {
        const Texture* texture;
        std::vector<Vertex> vertices;
    };
    void drawTriangles(const Texture* texture, const Vertex* v, int count) override {
        batches.push_back({texture, std::vector<Vertex>(v, v + count)});
    }
    std::vector<Batch> batches;
};

// Sprites through the Director, as the game makes them, over a pack whose manifest lists them.
class PlaceholderSprites : public ::testing::Test {
  protected:
    void SetUp() override {
        h.setContentRoot(dir.path());
        write(PackManifest::kFileName, manifestJson(kFiles, kPictures));
        // The file exists, so the lookup succeeds and the failure comes from decoding it. Its size
        // must then come from the manifest.
        write("sky.jpg", "a JPEG cut off before its first byte of picture");
    }
    void write(const std::string& name, const std::string& bytes) { writeContent(dir, name, bytes); }
    testkit::Harness h;
    testkit::TempDir dir;
};

TEST_F(PlaceholderSprites, AMissingFrameOrAMissingOrDamagedFileGivesASpriteOfItsSizeSaidOnce) {
    // The flag picks the way of asking: true loads an image file by name, false looks up a sheet's
    // frame. The line is a fragment to be found in the log.
    const struct {
        const char* label;
        bool file;
        const char* name;
        Size size;
        const char* line;
    } cases[] = {
        {"a frame no sheet holds", false, "go.png", {90, 40}, "frame missing: go.png"},
        {"a damaged image file", true, "sky.jpg", {1136, 640}, "sky.jpg"},
        {"a missing image file", true, "moon.png", FrameStore::kPlaceholderSize, "texture missing: moon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        h.log.clear();
        // Three sprites are made for one name. They must all get the placeholder, while the log
        // grows by one line in total.
        for (int ask = 0; ask < 3; ++ask) {
            Sprite* s = c.file ? Sprite::createWithFile(c.name) : Sprite::createWithFrameName(c.name);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->displayFrame()->isPlaceholder());
            EXPECT_EQ(s->contentSize(), c.size);
            EXPECT_EQ(s->resourceName(), c.name);
        }
        EXPECT_EQ(h.log.count(c.line), 1u) << "said once for the name";
        // Checks the total as well, so a second message in other words would not slip past the
        // count above.
        EXPECT_EQ(h.log.lines().size(), 1u);
    }
}

TEST_F(PlaceholderSprites, APlaceholderDrawsAsAPlainTintedBoxOverItsWholeContent) {
    RecordingRenderer recorder;
    h.director().setRenderer(&recorder);
    Sprite* s = Sprite::createWithFrameName("go.png");
    ASSERT_NE(s, nullptr);
    // With the anchor at the corner, the position is the corner of the content and the box can be
    // compared with plain numbers.
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 200);
    s->setColor({128, 255, 255});  // as a pressed button is darkened
    Scene* scene = Scene::create();
    scene->addChild(s);
    h.director().start(scene);
    h.director().drawScene();
    // The recorder is local to this test and the harness outlives it, so the director must be
    // given its old renderer back before the checks, which may leave the function early.
    h.director().setRenderer(&h.renderer);

    ASSERT_EQ(recorder.batches.size(), 1u);
    const RecordingRenderer::Batch& b = recorder.batches[0];
    EXPECT_EQ(b.texture, nullptr) << "flat colour";
    // Six vertices are the two triangles of the smallest possible box.
    ASSERT_GE(b.vertices.size(), 6u);
    // The bounds start inside out, so the first vertex replaces all four. For go.png they must end
    // at x 100 to 190 and y 200 to 240.
    float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Vertex& v : b.vertices) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        EXPECT_LT(v.color.r, v.color.g) << "the sprite's tint darkens the red of the box";
        EXPECT_GT(v.color.a, 0);
    }
    EXPECT_EQ(Rect(x0, y0, x1 - x0, y1 - y0), Rect(100, 200, 90, 40))
        << "the box covers the sprite's content";
    // A light edge around a dimmer fill, so the box reads as a box on any background.
    auto brightness = [](const Vertex& v) { return v.color.r + v.color.g + v.color.b; };
    const auto [dim, bright] =
        std::minmax_element(b.vertices.begin(), b.vertices.end(),
                            [&](const Vertex& a, const Vertex& c) { return brightness(a) < brightness(c); });
    // The difference is taken over the sum of three channels, so 100 means about 33 per channel
    // between edge and fill.
    EXPECT_GT(brightness(*bright), brightness(*dim) + 100);
}

}  // namespace
}  // namespace kite
