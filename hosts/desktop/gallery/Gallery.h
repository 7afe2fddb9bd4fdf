#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/Layer.h"
#include "hosts/desktop/gallery/GalleryCatalog.h"

namespace kite {
class TextLabel;
}

namespace host {

// The content viewer: every sheet frame and image of the pack, a page of a grid at a time, each
// with its name and size. Each sheet starts on a page of its own. The next/prev buttons (and the
// arrow keys, through the host) turn the pages; Back leaves through the Java side.
class Gallery : public kite::Layer {
  public:
    static constexpr int kColumns = 4, kRows = 2, kPerPage = kColumns * kRows;
    static constexpr kite::Vec2 kPreviousButton{90, 36}, kNextButton{977, 36};
    static constexpr int kMenuTag = 1, kPreviousTag = 2, kNextTag = 3, kGridTag = 4, kTitleTag = 5,
                         kCounterTag = 6;

    static Gallery* create();
    const char* typeName() const override { return "Gallery"; }
    bool init() override;

    const GalleryCatalog& catalog() const { return catalog_; }
    int page() const { return page_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Pages wrap around at both ends.
    void showPage(int page);
    void nextPage() { showPage(page_ + 1); }
    void previousPage() { showPage(page_ - 1); }
    // The first page of the next or previous section.
    void nextSection();
    void previousSection();

    void onKeyBack() override;

  private:
    struct Page {
        size_t section, first, count;
    };

    Gallery() = default;
    void buildChrome();
    void addCell(const GallerySection& section, const std::string& name, int slot);

    GalleryCatalog catalog_;
    std::vector<Page> pages_;
    int page_ = 0;
    kite::Node* grid_ = nullptr;
    kite::TextLabel* title_ = nullptr;
    kite::TextLabel* counter_ = nullptr;
};

}  // namespace host
