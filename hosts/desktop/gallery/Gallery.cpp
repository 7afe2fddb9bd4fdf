/*
 * Shows the catalog as pages of scene nodes. init() scans the pack, cuts each section into pages,
 * builds the fixed parts and shows the first page. From then on every page turn ends in
 * showPage(), which empties grid_ and fills it again through addCell(). buildChrome() has to run
 * before showPage(), which writes to the labels and grid made there.
 */
#include "hosts/desktop/gallery/Gallery.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

namespace host {
namespace {

constexpr const char* kFont = "Courier-Bold";
// y grows upwards, so the grid lies between 72 and 600 and each of its two rows is 264 high.
constexpr float kHeaderBottom = 600, kFooterTop = 72;
constexpr float kLabelArea = 50;  // under each picture: its name and size
constexpr kite::Size kButton{150, 50};
constexpr kite::Rgba kBackground{28, 32, 40, 255}, kBar{16, 19, 25, 255}, kBackdrop{52, 58, 72, 255};
constexpr kite::Rgb kDim{170, 178, 192}, kWarn{240, 110, 100};

// The anchor is the part of the text that sits at `at`: {0, 0.5} lets it grow to the right, {1,
// 0.5} to the left.
kite::TextLabel* label(const std::string& text, float size, kite::Vec2 at, kite::Vec2 anchor = {0.5f, 0.5f}) {
    kite::TextLabel* l = kite::TextLabel::create(text, kFont, size);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

// A label no wider than `width`: long names shrink to fit their cell.
void fitWidth(kite::Node* node, float width) {
    const float w = node->contentSize().width;
    if (w > width) node->setScale(width / w);
}

kite::Node* buttonFace(const std::string& text, kite::Rgba colour) {
    kite::ColorLayer* face = kite::ColorLayer::create(colour, kButton);
    face->addChild(label(text, 20, {kButton.width / 2, kButton.height / 2}));
    return face;
}

kite::MenuButton* button(const std::string& text, kite::Vec2 at, int tag,
                         kite::MenuButton::Callback callback) {
    kite::MenuButton* b = kite::MenuButton::create(
        buttonFace(text, {47, 111, 196, 255}), buttonFace(text, {92, 150, 230, 255}), std::move(callback));
    b->setPosition(at);
    b->setTag(tag);
    return b;
}

}  // namespace

// Returns null when init() fails, after deleting the object here. Otherwise the gallery is handed
// to autorelease(), so the caller must not delete it.
Gallery* Gallery::create() {
    auto* g = new Gallery();
    if (!g->init()) {
        delete g;
        return nullptr;
    }
    g->autorelease();
    return g;
}

bool Gallery::init() {
    kite::Director& director = kite::Director::shared();
    catalog_ = GalleryCatalog::scan(director.files(), director.frames());
    for (size_t s = 0; s < catalog_.sections().size(); ++s) {
        const size_t n = catalog_.sections()[s].names.size();
        // A page never spans two sections: 19 names give pages starting at 0, 8 and 16 with 8, 8
        // and 3 pictures.
        for (size_t first = 0; first < n; first += kPerPage)
            pages_.push_back({s, first, std::min<size_t>(kPerPage, n - first)});
    }
    kite::log("gallery: %zu pictures in %zu sections", catalog_.pictureCount(), catalog_.sections().size());
    buildChrome();
    setKeypadEnabled(true);
    showPage(0);
    return true;
}

void Gallery::buildChrome() {
    const kite::Size win = kite::Director::shared().winSize();
    // The number after each child is its layer: background -2, bars -1, grid 0, labels 1, menu 2.
    addChild(kite::ColorLayer::create(kBackground, win), -2);
    kite::ColorLayer* header = kite::ColorLayer::create(kBar, {win.width, win.height - kHeaderBottom});
    header->setPosition(0, kHeaderBottom);
    addChild(header, -1);
    addChild(kite::ColorLayer::create(kBar, {win.width, kFooterTop}), -1);

    const float barMiddle = (win.height + kHeaderBottom) / 2;
    title_ = label("", 20, {16, barMiddle}, {0, 0.5f});
    addChild(title_, 1, kTitleTag);
    counter_ = label("", 20, {win.width - 16, barMiddle}, {1, 0.5f});
    addChild(counter_, 1, kCounterTag);
    kite::TextLabel* hint = label("left/right: page   up/down: sheet   Esc: quit", 14, {win.width / 2, 36});
    hint->setColor(kDim);
    addChild(hint, 1);

    kite::Menu* menu = kite::Menu::create();
    // The callbacks hold a bare `this`, so the menu must not be used after the gallery is gone.
    menu->addButton(button("< prev", kPreviousButton, kPreviousTag, [this](kite::Node*) { previousPage(); }));
    menu->addButton(button("next >", kNextButton, kNextTag, [this](kite::Node*) { nextPage(); }));
    addChild(menu, 2, kMenuTag);

    // The cells get a parent of their own so that showPage() can drop them all without touching
    // the bars, labels and buttons.
    grid_ = kite::Node::create();
    addChild(grid_, 0, kGridTag);
}

void Gallery::showPage(int page) {
    // The old cells go before removeUnused(), since a texture they still hold counts as used.
    grid_->removeAllChildren();
    // Big images of the page just left are let go rather than piling up.
    kite::Director::shared().textures().removeUnused();
    // Returning here also keeps the modulo below from dividing by zero.
    if (pages_.empty()) {
        page_ = 0;
        title_->setString("no pictures in this content pack");
        counter_->setString("");
        kite::warn("gallery: no pictures found");
        return;
    }
    const int count = pageCount();
    // In C++ -1 % 5 is -1, so the count is added and the modulo taken again: with 5 pages, -1
    // becomes 4 and 5 becomes 0.
    page_ = ((page % count) + count) % count;
    const Page& p = pages_[page_];
    const GallerySection& section = catalog_.sections()[p.section];
    for (size_t i = 0; i < p.count; ++i) addCell(section, section.names[p.first + i], static_cast<int>(i));

    char title[256];
    // Positions are shown from 1: a page with first 8 and count 3 in a section of 11 reads "9-11
    // of 11". snprintf cuts a title that does not fit the buffer.
    std::snprintf(title, sizeof title, "%s  %zu-%zu of %zu", section.title.c_str(), p.first + 1,
                  p.first + p.count, section.names.size());
    title_->setString(title);
    // The 260 points held back leave room for the margins and the page counter on the right.
    fitWidth(title_, kite::Director::shared().winSize().width - 260);
    counter_->setString("page " + std::to_string(page_ + 1) + " / " + std::to_string(count));
    kite::log("gallery: page %d of %d: %s", page_ + 1, count, title);
}

void Gallery::addCell(const GallerySection& section, const std::string& name, int slot) {
    const kite::Size win = kite::Director::shared().winSize();
    const float cellW = win.width / kColumns, cellH = (kHeaderBottom - kFooterTop) / kRows;
    const float x0 = cellW * static_cast<float>(slot % kColumns);
    // Slots run left to right from the top row. Slot 5 is column 1, row 1, so its lower edge is
    // 600 - 264 * 2 = 72; the integer division has to come before the cast.
    const float y0 = kHeaderBottom - cellH * static_cast<float>(slot / kColumns + 1);
    const kite::Size box{cellW - 16, cellH - kLabelArea - 8};
    const kite::Vec2 centre{x0 + cellW / 2, y0 + kLabelArea + box.height / 2};

    // Frames come from the sheets scan() loaded into the frame store, loose images straight from
    // their file. A null picture still gets its name and a warning text in the cell.
    kite::Sprite* picture =
        section.sheet ? kite::Sprite::createWithFrameName(name) : kite::Sprite::createWithFile(name);
    std::string sizeText = "did not load";
    if (picture) {
        const kite::Size s = picture->contentSize();
        // The 1 in the list keeps small pictures at their own size, and the tests for 0 avoid a
        // division by zero. A picture 412 high in the 206 high box gets 0.5, or less if its width
        // needs it.
        const float scale = std::min(
            {1.f, s.width > 0 ? box.width / s.width : 1.f, s.height > 0 ? box.height / s.height : 1.f});
        // A backdrop the size of the picture shows where its transparent edges lie.
        kite::ColorLayer* backdrop = kite::ColorLayer::create(kBackdrop, {s.width * scale, s.height * scale});
        // The backdrop is placed by its lower left corner and the picture by its centre, hence the
        // half sizes taken off.
        backdrop->setPosition(centre.x - s.width * scale / 2, centre.y - s.height * scale / 2);
        grid_->addChild(backdrop, 0);
        picture->setPosition(centre);
        picture->setScale(scale);
        grid_->addChild(picture, 1);
        char text[64];
        if (scale < 1)
            std::snprintf(text, sizeof text, "%g x %g at %d%%", s.width, s.height,
                          static_cast<int>(scale * 100));
        else
            std::snprintf(text, sizeof text, "%g x %g", s.width, s.height);
        sizeText = text;
    }
    kite::TextLabel* nameLabel = label(name, 18, {centre.x, y0 + 32});
    fitWidth(nameLabel, cellW - 8);
    grid_->addChild(nameLabel, 2);
    kite::TextLabel* sizeLabel = label(sizeText, 14, {centre.x, y0 + 13});
    sizeLabel->setColor(picture ? kDim : kWarn);
    grid_->addChild(sizeLabel, 2);
}

void Gallery::nextSection() {
    if (pages_.empty()) return;
    const size_t current = pages_[page_].section;
    // The pages of a section lie side by side, so the first page with another section is that
    // section's start.
    for (int i = page_ + 1; i < pageCount(); ++i)
        if (pages_[i].section != current) return showPage(i);
    // Past the last section it wraps to the first.
    showPage(0);
}

void Gallery::previousSection() {
    if (pages_.empty()) return;
    // Back to the start of this section, or from its start to the start of the one before.
    int start = page_;
    while (start > 0 && pages_[start - 1].section == pages_[page_].section) --start;
    // With sections starting at pages 0, 3 and 5: from page 4 this goes to 3; from 3 it steps to 2
    // and walks back to 0; from 0 it wraps to the last page and walks back to 5.
    int target = start == page_ ? start - 1 : start;
    if (target < 0) target = pageCount() - 1;
    while (target > 0 && pages_[target - 1].section == pages_[target].section) --target;
    showPage(target);
}

void Gallery::onKeyBack() {
    // Leaving is a request to the Java side; without one the gallery stays up.
    if (kite::JavaSide* java = kite::javaSide())
        java->keyExit();
    else
        kite::log("gallery: Back, but no Java side to leave through");
}

}  // namespace host
