/*
 * Builds the list of sections from the files on disk. scan() gathers sheet and image names from
 * the search paths, loads the sheets and keeps the frames the store can find. While doing so it
 * notes which textures the sheets use, so the loose images can only be picked out afterwards.
 * naturalLess() orders the sheets, the frames and the images.
 */
#include "hosts/desktop/gallery/GalleryCatalog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/PropertyList.h"
#include "engine/render/Texture.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because tolower() is undefined for a negative char.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The frame names a sheet lists, read with the engine's property-list reader.
std::vector<std::string> frameNames(const kite::ContentFiles& files, const std::string& sheet) {
    // An unreadable file, a bad property list or a missing "frames" dictionary gives an empty
    // list, and scan() then drops the section.
    std::vector<std::string> names;
    auto xml = files.readFile(sheet);
    auto plist = xml ? kite::parsePropertyList(*xml) : std::nullopt;
    const kite::PlistValue* frames = plist ? (*plist)["frames"] : nullptr;
    if (!frames || !frames->dict()) return names;
    for (const auto& [name, entry] : *frames->dict()) names.push_back(name);
    return names;
}

}  // namespace

// Walks both names together, comparing digit runs by value and other characters one by one.
bool naturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])),
                   db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            // Compare the runs as numbers: longer (without leading zeros) is bigger.
            std::string_view ra(a.data() + i, ie - i), rb(b.data() + j, je - j);
            while (ra.size() > 1 && ra.front() == '0') ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0') rb.remove_prefix(1);
            // Comparing lengths and then text works for numbers too long for an integer: in
            // "enemy2" and "enemy10" the runs are 1 and 2 long, so 2 comes first.
            if (ra.size() != rb.size()) return ra.size() < rb.size();
            if (ra != rb) return ra < rb;
            // Equal runs are skipped whole, even when their zeros differ, as in "a07" and "a7".
            i = ie, j = je;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i, ++j;
    }
    // One name has run out: the one with less left comes first, "enemy" before "enemy2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Plain order settles names equal by value, such as "a07" and "a7", so two different names
    // never compare as equal.
    return a < b;
}

GalleryCatalog GalleryCatalog::scan(const kite::ContentFiles& files, kite::FrameStore& frames) {
    // Content names as the engine resolves them: relative to a search path, the first path wins.
    std::set<std::string> sheets, images;
    // The sets keep a name found under several search paths once.
    for (const std::string& searchPath : files.searchPaths()) {
        const fs::path dir = fs::path(files.root()) / searchPath;
        std::error_code ec;
        // With the error code a missing folder ends the loop instead of throwing, and the scan
        // goes on with the next path.
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // generic_string() gives forward slashes on every platform.
            const std::string name = it->path().lexically_relative(dir).generic_string();
            const std::string ext = lower(it->path().extension().string());
            if (ext == ".plist")
                sheets.insert(name);
            else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
                images.insert(name);
        }
    }

    GalleryCatalog catalog;
    std::set<std::string> textures;
    std::vector<std::string> ordered(sheets.begin(), sheets.end());
    std::sort(ordered.begin(), ordered.end(), naturalLess);
    for (const std::string& sheet : ordered) {
        // The sheet must be in the store before findFrame() can look up its frames.
        if (!frames.addSheet(sheet)) continue;
        GallerySection section{sheet, true, {}};
        for (const std::string& name : frameNames(files, sheet)) {
            const kite::SpriteFrame* frame = frames.findFrame(name);
            if (!frame) continue;
            // These are compared with the image names below, so both need the same spelling,
            // relative to a search path.
            if (frame->texture()) textures.insert(frame->texture()->name());
            section.names.push_back(name);
        }
        std::sort(section.names.begin(), section.names.end(), naturalLess);
        // Empty sections are left out, so each one gives the gallery at least one page.
        if (!section.names.empty()) catalog.sections_.push_back(std::move(section));
    }

    GallerySection loose{"images", false, {}};
    for (const std::string& image : images)
        if (!textures.contains(image)) loose.names.push_back(image);
    std::sort(loose.names.begin(), loose.names.end(), naturalLess);
    if (!loose.names.empty()) catalog.sections_.push_back(std::move(loose));
    return catalog;
}

size_t GalleryCatalog::pictureCount() const {
    size_t n = 0;
    for (const GallerySection& s : sections_) n += s.names.size();
    return n;
}

}  // namespace host
