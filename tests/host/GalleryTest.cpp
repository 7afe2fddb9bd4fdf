/*
 * Checks how the gallery gathers pictures into sections and how it pages through them. The catalog
 * tests scan a content folder directly and compare the sections with the manifest or with a small
 * folder built on the spot. The fixture tests run a Gallery inside a scene, drive it by button
 * tags or direct calls, and read the outcome from its nodes, page number and log. Page numbers are
 * worked out from the catalog, so they follow the pack when it grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "hosts/desktop/gallery/Gallery.h"
#include "hosts/desktop/gallery/GalleryCatalog.h"
#include "tests/support/Harness.h"
#include "tools/contentgen/Manifest.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The result points at an element of catalog.sections(), so the catalog has to stay alive while it
// is used. It is null when no title matches, which callers must rule out before using it.
const GallerySection* sectionNamed(const GalleryCatalog& catalog, const std::string& title) {
    for (const GallerySection& s : catalog.sections())
        if (s.title == title) return &s;
    return nullptr;
}

// Finds exact names only and does not notice duplicates or extras, so the tests compare counts as
// well.
bool holds(const GallerySection& s, const std::string& name) {
    return std::find(s.names.begin(), s.names.end(), name) != s.names.end();
}

TEST(GalleryCatalog, ShowsEveryPictureTheManifestLists) {
    kite::testkit::Harness h;
    h.setContentRoot(WYRMWING_CONTENT_ROOT);
    std::string error;
    const auto manifest = contentgen::loadManifest(WYRMWING_MANIFEST, error);
    // Stops here if the manifest did not load, because it is dereferenced from now on; the
    // loader's own error text is shown.
    ASSERT_TRUE(manifest) << error;

    const GalleryCatalog catalog = GalleryCatalog::scan(h.director().files(), h.director().frames());
    // Adds up what the manifest lists. Comparing this sum with pictureCount() at the end catches
    // pictures the catalog has too many of, which the lookups by name cannot see.
    size_t expected = 0;
    for (const contentgen::Atlas& atlas : manifest->atlases) {
        const GallerySection* s = sectionNamed(catalog, atlas.plist);
        ASSERT_TRUE(s) << atlas.plist;
        EXPECT_TRUE(s->sheet);
        EXPECT_EQ(s->names.size(), atlas.frames.size()) << atlas.plist;
        for (const contentgen::Picture& frame : atlas.frames)
            EXPECT_TRUE(holds(*s, frame.name)) << frame.name;
        expected += atlas.frames.size();
    }
    // Plain images and digit strips share this one section, which is not a sheet, so both lists
    // are looked up in it and both count towards the total.
    const GallerySection* images = sectionNamed(catalog, "images");
    ASSERT_TRUE(images);
    EXPECT_FALSE(images->sheet);
    for (const contentgen::Picture& image : manifest->images)
        EXPECT_TRUE(holds(*images, image.name)) << image.name;
    for (const contentgen::DigitStrip& strip : manifest->digits)
        EXPECT_TRUE(holds(*images, strip.name)) << strip.name;
    // A sheet's texture is shown through its frames, not as an image of its own.
    for (const contentgen::Atlas& atlas : manifest->atlases)
        EXPECT_FALSE(holds(*images, atlas.texture)) << atlas.texture;
    expected += manifest->images.size() + manifest->digits.size();
    EXPECT_EQ(catalog.pictureCount(), expected);
}

TEST(GalleryCatalog, LeavesOutSheetsThatDoNotLoadAndFindsImagesInFolders) {
    kite::testkit::Harness h;
    kite::testkit::TempDir pack;
    const fs::path hd = fs::path(pack.path()) / "hd";
    const fs::path generated = fs::path(WYRMWING_CONTENT_ROOT) / "hd";
    // Creates hd as well as the folder inside it, so the copies below have somewhere to go.
    fs::create_directories(hd / "extra");
    fs::copy_file(generated / "pause_all.plist", hd / "pause_all.plist");
    fs::copy_file(generated / "pause_all.png", hd / "pause_all.png");
    // Copied under another name into a subfolder, so the expected "extra/arrow.png" shows that
    // names are kept relative to hd, folder included.
    fs::copy_file(generated / "back_btn.png", hd / "extra" / "arrow.png");
    // Cut off in the middle, so it cannot be parsed. The unnamed stream is destroyed at the end of
    // the statement, which writes and closes the file before the scan reads it.
    std::ofstream(hd / "broken.plist") << "<plist><dict><key>frames</key>";
    std::ofstream(hd / "notes.txt") << "not a picture";
    h.setContentRoot(pack.path());

    const GalleryCatalog catalog = GalleryCatalog::scan(h.director().files(), h.director().frames());
    // ASSERT, because the sections are indexed next. Two means that broken.plist got no section,
    // not even an empty one.
    ASSERT_EQ(catalog.sections().size(), 2u);
    EXPECT_EQ(catalog.sections()[0].title, "pause_all.plist");
    EXPECT_EQ(catalog.sections()[1].title, "images");
    // The exact list also shows what is left out: pause_all.png, because it is the sheet's
    // texture, and notes.txt, because it is no picture.
    EXPECT_EQ(catalog.sections()[1].names, std::vector<std::string>{"extra/arrow.png"});
    EXPECT_TRUE(h.log.contains("broken.plist"));
}

// Runs of digits compare by value, so enemy2 comes before enemy10, although plain text order would
// put '1' before '2'.
TEST(GalleryCatalog, NamesSortAsPeopleCount) {
    const std::vector<std::string> sorted = {"1_2.png",        "1_10.png",      "2_1.png",
                                             "enemy2_0.png",   "enemy10_0.png", "enemy10_1.png",
                                             "enemy10_10.png", "enemy_a.png"};
    // Each neighbouring pair is tried both ways round, since an order that said yes to both would
    // be invalid for std::sort. Writing i + 1 on the left avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(naturalLess(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_FALSE(naturalLess(sorted[i + 1], sorted[i])) << sorted[i + 1] << " !< " << sorted[i];
    }
    EXPECT_FALSE(naturalLess("a7", "a7"));
    // Different spellings of one number still have an order, so sorting is stable across runs.
    EXPECT_NE(naturalLess("a07", "a7"), naturalLess("a7", "a07"));
}

// The gallery on the generated pack, running as the scene.
class GalleryTest : public ::testing::Test {
  protected:
    // The content root is set before the gallery is created, and one frame runs after the scene
    // starts, so each test begins with a gallery that is already running.
    void SetUp() override {
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
        gallery = Gallery::create();
        ASSERT_TRUE(gallery);
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(gallery);
        h.director().start(scene);
        h.advanceFrames(1);
    }
    // The cast is unchecked: the node tagged kTitleTag has to exist and be a TextLabel.
    std::string title() const {
        return static_cast<kite::TextLabel*>(gallery->childByTag(Gallery::kTitleTag))->string();
    }
    // The sprite names on the page, in grid order.
    std::vector<std::string> shown() const {
        // Children of the grid that are not sprites are skipped, so other nodes may be added there
        // without upsetting the comparison.
        std::vector<std::string> names;
        for (kite::Node* n : gallery->childByTag(Gallery::kGridTag)->children())
            if (auto* s = dynamic_cast<kite::Sprite*>(n)) names.push_back(s->resourceName());
        return names;
    }
    // Adds the pages of all sections before the given one, rounding each up because a section
    // never shares a page. With 10 to a page, 25 names would take (25 + 9) / 10 = 3 pages. Passing
    // the number of sections gives the total page count.
    int firstPageOf(size_t section) const {
        int page = 0;
        for (size_t s = 0; s < section; ++s)
            page += static_cast<int>((gallery->catalog().sections()[s].names.size() + Gallery::kPerPage - 1) /
                                     Gallery::kPerPage);
        return page;
    }

    kite::testkit::Harness h;
    Gallery* gallery = nullptr;
};

TEST_F(GalleryTest, TheFirstPageShowsTheFirstSheetsFirstFrames) {
    // The first section must hold at least kPerPage names, or the range taken from it below would
    // run past its end.
    const GallerySection& first = gallery->catalog().sections().front();
    EXPECT_EQ(gallery->page(), 0);
    EXPECT_EQ(shown(),
              std::vector<std::string>(first.names.begin(), first.names.begin() + Gallery::kPerPage));
    // rfind with position 0 can match only at the start, so this tests that the title begins with
    // the section's name.
    EXPECT_EQ(title().rfind(first.title, 0), 0u) << title();
    // page() counts from 0, the log from 1.
    EXPECT_TRUE(h.log.contains("gallery: page 1 of "));
    // Every picture is on screen in its cell, whatever its size.
    for (kite::Node* n : gallery->childByTag(Gallery::kGridTag)->children()) {
        const kite::Rect box = n->boundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), 1067);
        EXPECT_GE(box.minY(), 72);
        EXPECT_LE(box.maxY(), 600);
    }
}

TEST_F(GalleryTest, TheButtonsTurnThePagesAndWrapAround) {
    h.tap(Gallery::kNextButton);
    EXPECT_EQ(gallery->page(), 1);
    EXPECT_TRUE(h.log.contains("gallery: page 2 of "));
    h.tap(Gallery::kPreviousButton);
    // The first tap returns from page 1 to page 0, the second wraps to the last page. That page
    // belongs to "images", the last section.
    h.tap(Gallery::kPreviousButton);
    EXPECT_EQ(gallery->page(), gallery->pageCount() - 1);
    EXPECT_EQ(title().rfind("images", 0), 0u) << title();
    h.tap(Gallery::kNextButton);
    EXPECT_EQ(gallery->page(), 0);
}

TEST_F(GalleryTest, EachSheetStartsOnAPageOfItsOwn) {
    const auto& sections = gallery->catalog().sections();
    ASSERT_GE(sections.size(), 3u);
    gallery->nextSection();
    EXPECT_EQ(gallery->page(), firstPageOf(1));
    EXPECT_EQ(shown().front(), sections[1].names.front());
    gallery->nextPage();
    // This lands on the start of the second section even if that section has a single page:
    // nextPage would then have moved to the third section's start, and going back from there leads
    // to the same place.
    gallery->previousSection();  // back to the start of this sheet
    EXPECT_EQ(gallery->page(), firstPageOf(1));
    gallery->previousSection();  // and on to the one before
    EXPECT_EQ(gallery->page(), 0);
    gallery->previousSection();  // wraps to the last section
    EXPECT_EQ(gallery->page(), firstPageOf(sections.size() - 1));
    EXPECT_EQ(gallery->pageCount(), firstPageOf(sections.size()));
}

TEST_F(GalleryTest, BackLeavesThroughTheJavaSide) {
    h.keyBack();
    // Exactly one, so a single Back press must not ask to leave twice.
    EXPECT_EQ(h.java.exits, 1);
}

}  // namespace
}  // namespace host
