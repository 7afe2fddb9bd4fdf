#pragma once
#include <string>
#include <vector>

namespace kite {
class ContentFiles;
class FrameStore;
}  // namespace kite

namespace host {

// Every picture of a content pack, found from the pack itself: each sprite sheet with its frames,
// then the separate images (those no sheet uses as its texture).
struct GallerySection {
    std::string title;  // the sheet's file name, or "images"
    bool sheet = false;
    std::vector<std::string> names;  // frame names of a sheet, image names otherwise
};

class GalleryCatalog {
  public:
    // Looks through every search path of the files and loads every sheet into the frame store.
    // A sheet that does not load is left out (the frame store has said why).
    static GalleryCatalog scan(const kite::ContentFiles& files, kite::FrameStore& frames);

    const std::vector<GallerySection>& sections() const { return sections_; }
    size_t pictureCount() const;

  private:
    std::vector<GallerySection> sections_;
};

// Orders names as people count: "enemy2" before "enemy10".
bool naturalLess(const std::string& a, const std::string& b);

}  // namespace host
