#include "engine/assets/FrameStore.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/ImageInfo.h"
#include "engine/assets/PropertyList.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/Log.h"

namespace kite {
namespace {

// One frame as read from the list, held until the whole sheet has passed its checks. rect keeps
// the upright width and height even when rotated is set; fitsInside does the swap.
struct FrameRecord {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<Rect> pieces;
};

// Each piece a rectangle of whole texels inside the frame's own rect.
bool readPieces(const PlistValue& v, Size frame, std::vector<Rect>& out) {
    const PlistValue::Array* list = v.array();
    // A "pieces" key that is present must hold something: an empty list fails just as an overlong
    // one does.
    if (!list || list->empty() || list->size() > SpriteFrame::kMaxPieces) return false;
    for (const PlistValue& item : *list) {
        const auto r = item.string() ? parsePlistRect(*item.string()) : std::nullopt;
        // Pieces are measured from the frame's own corner, not the sheet's. In a 10x8 frame, a
        // piece at 6,0 of 4x8 ends at 10 and passes; one 5 wide ends at 11 and fails the list.
        if (!r || r->size.width <= 0 || r->size.height <= 0 || r->minX() < 0 || r->minY() < 0 ||
            r->maxX() > frame.width || r->maxY() > frame.height)
            return false;
        out.push_back(*r);
    }
    return true;
}

// Frame entries come in two shapes: "frame"/"offset"/"rotated"/"sourceSize" strings (formats 1
// and 2), or the older separate numbers "x", "y", "width", … (format 0). On failure, why says what
// is wrong.
std::optional<FrameRecord> readFrame(const std::string& name, const PlistValue& entry, std::string& why) {
    if (!entry.dict()) {
        why = "is not a dict";
        return std::nullopt;
    }
    FrameRecord f;
    f.name = name;
    // Sets why and hands back nullopt, so each check below can fail in one return statement.
    auto bad = [&](const char* key) {
        why = std::string("has a bad or missing \"") + key + "\"";
        return std::nullopt;
    };
    // The presence of "frame" picks the shape, not the format number in the metadata, which
    // addSheet checks but does not pass on.
    if (const PlistValue* frame = entry["frame"]) {
        auto rect = frame->string() ? parsePlistRect(*frame->string()) : std::nullopt;
        if (!rect) return bad("frame");
        f.rect = *rect;
        // Without "sourceSize" the frame counts as untrimmed: its source is as large as its rect.
        f.originalSize = rect->size;
        if (const PlistValue* v = entry["offset"]) {
            auto p = v->string() ? parsePlistPoint(*v->string()) : std::nullopt;
            if (!p) return bad("offset");
            f.offset = *p;
        }
        if (const PlistValue* v = entry["rotated"]) {
            if (!v->boolean()) return bad("rotated");
            f.rotated = *v->boolean();
        }
        if (const PlistValue* v = entry["sourceSize"]) {
            auto p = v->string() ? parsePlistPoint(*v->string()) : std::nullopt;
            if (!p) return bad("sourceSize");
            f.originalSize = {p->x, p->y};
        }
        if (const PlistValue* v = entry["pieces"]; v && !readPieces(*v, f.rect.size, f.pieces))
            return bad("pieces");
    } else {
        // An absent key gives the fallback, while a present but unusable one gives nullopt. An
        // empty fallback therefore makes the key required: no "offsetX" means 0, but an "offsetX"
        // that is no number fails the frame.
        auto number = [&](const char* key, std::optional<float> fallback) -> std::optional<float> {
            const PlistValue* v = entry[key];
            if (!v) return fallback;
            auto n = v->number();
            if (!n || std::abs(*n) > 1e9) return std::nullopt;
            return static_cast<float>(*n);
        };
        auto x = number("x", {}), y = number("y", {}), w = number("width", {}), h = number("height", {});
        if (!x) return bad("x");
        if (!y) return bad("y");
        if (!w) return bad("width");
        if (!h) return bad("height");
        auto ox = number("offsetX", 0.f), oy = number("offsetY", 0.f);
        // The original size falls back to the trimmed one, so w and h must have passed their
        // checks before they are dereferenced here.
        auto ow = number("originalWidth", *w), oh = number("originalHeight", *h);
        if (!ox) return bad("offsetX");
        if (!oy) return bad("offsetY");
        if (!ow) return bad("originalWidth");
        if (!oh) return bad("originalHeight");
        f.rect = {*x, *y, *w, *h};
        f.offset = {*ox, *oy};
        f.originalSize = {*ow, *oh};
    }
    // Both shapes meet here, so the size rules below hold for either.
    if (f.rect.size.width < 0 || f.rect.size.height < 0 || f.originalSize.width < 0 ||
        f.originalSize.height < 0) {
        why = "has a negative size";
        return std::nullopt;
    }
    // A sprite of it would show nothing, and its content size would be empty.
    if (f.rect.size.width == 0 || f.rect.size.height == 0) {
        why = "has a zero size";
        return std::nullopt;
    }
    return f;
}

// The trimmed picture lies inside its untrimmed source, and the source is a picture a texture
// could hold. Packers round offsets, so a pixel of slack.
bool insideSource(const FrameRecord& f, int maxTextureSize) {
    constexpr float kSlack = 1;
    const Size& source = f.originalSize;
    // The offset runs between the centres of the trimmed picture and its source, so the room on
    // each side is half the difference. A source 100 wide with 60 left after trimming allows (100
    // - 60) / 2 + 1 = 21 either way. A source 50 wide gives -4, which no offset can meet.
    const float roomX = (source.width - f.rect.size.width) / 2 + kSlack;
    const float roomY = (source.height - f.rect.size.height) / 2 + kSlack;
    return std::abs(f.offset.x) <= roomX && std::abs(f.offset.y) <= roomY && source.width <= maxTextureSize &&
           source.height <= maxTextureSize;
}

// A rotated frame is stored turned a quarter, so it covers height × width texels of the sheet.
bool fitsInside(const FrameRecord& f, Size texture) {
    // A 30x10 frame stored rotated covers 10 across and 30 down, so it fits a 16x32 texture
    // although 30 is more than 16.
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.origin.x + w <= texture.width &&
           f.rect.origin.y + h <= texture.height;
}

// The texture's content name: relative to the sheet's own folder, with inner "a/../" steps folded.
std::string textureNameFor(const std::string& plistName, const std::string& textureFile) {
    namespace fs = std::filesystem;
    // "ui/menu/a.plist" naming "../img/a.png" gives "ui/img/a.png". The folding works on the text
    // alone and doesn't ask the disk.
    return (fs::path(plistName).parent_path() / textureFile).lexically_normal().generic_string();
}

// Expects a name from textureNameFor: once normalised, a relative path can keep ".." steps only at
// its front, so the first step tells. "a/../../b" has become "../b" and is caught.
bool leavesRoot(const std::string& name) {
    std::filesystem::path p(name);
    return p.is_absolute() || (!p.empty() && *p.begin() == "..");
}

}  // namespace

bool FrameStore::addSheet(const std::string& plistName) {
    // Only sheets that loaded fully are in sheets_, so a failed one is read again on the next
    // call.
    if (sheets_.count(plistName)) return true;
    const char* file = plistName.c_str();
    std::optional<std::string> xml = files_.readFile(plistName);
    if (!xml) {
        // There are no bytes to hash yet, so a missing file is remembered by its name alone.
        said_.log(plistName, "sprite sheet missing: %s", file);
        return false;
    }
    // What is said about a sheet is said once for the same bytes.
    const std::string key = plistName + ':' + std::to_string(std::hash<std::string>{}(*xml));
    std::string error;
    std::optional<PlistValue> plist = parsePropertyList(*xml, &error);
    if (!plist) {
        said_.log(key, "sprite sheet malformed: %s: %s", file, error.c_str());
        return false;
    }
    const PlistValue* frames = (*plist)["frames"];
    if (!plist->dict() || !frames || !frames->dict()) {
        said_.log(key, "sprite sheet malformed: %s: the root must be a dict holding a \"frames\" dict", file);
        return false;
    }

    std::string textureFile;
    if (const PlistValue* meta = (*plist)["metadata"]) {
        if (!meta->dict()) {
            said_.log(key, "sprite sheet malformed: %s: \"metadata\" is not a dict", file);
            return false;
        }
        const PlistValue* format = (*meta)["format"];
        std::optional<double> n = format ? format->number() : std::nullopt;
        // A missing format is accepted; one that is present must be a number from the supported
        // set.
        if (format && (!n || (*n != 0 && *n != 1 && *n != 2))) {
            said_.log(key, "sprite sheet malformed: %s: unsupported \"format\" (0, 1 or 2 expected)", file);
            return false;
        }
        // The first name that is a non-empty string wins; a key of the wrong type is passed over,
        // not refused. Inside this loop, key is the property's name and hides the log key.
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const PlistValue* v = (*meta)[key];
            if (v && v->string() && !v->string()->empty()) {
                textureFile = *v->string();
                break;
            }
        }
    }
    // Old sheets without metadata name their image after themselves.
    if (textureFile.empty())
        textureFile = std::filesystem::path(plistName).filename().replace_extension(".png");
    std::string textureName = textureNameFor(plistName, textureFile);
    if (leavesRoot(textureName)) {
        said_.log(key, "sprite sheet malformed: %s: texture %s lies outside the content root", file,
                  textureFile.c_str());
        return false;
    }

    std::vector<FrameRecord> records;
    // One bad frame refuses the whole sheet, so callers don't meet a sheet with some of its frames
    // missing.
    for (const auto& [name, entry] : *frames->dict()) {
        std::optional<FrameRecord> record = readFrame(name, entry, error);
        if (!record) {
            said_.log(key, "sprite sheet malformed: %s: frame %s %s", file, name.c_str(), error.c_str());
            return false;
        }
        records.push_back(std::move(*record));
    }

    // Check the frames against the image's size before the texture enters the store, so a bad
    // sheet leaves nothing behind.
    std::optional<Size> size;
    // A texture already in the store gives its own size, and the file isn't looked up again.
    if (Texture* cached = textures_.find(textureName)) {
        size = cached->pixelSize();
    } else {
        std::string path = files_.fullPath(textureName);
        if (path.empty()) {
            said_.log(key, "sprite sheet %s names a missing texture: %s", file, textureName.c_str());
            return false;
        }
        std::string why;
        size = usableImageFileSize(path, textures_.maxTextureSize(), why);
        if (!size) {
            said_.log(key, "sprite sheet %s names a texture that is %s: %s", file, why.c_str(), path.c_str());
            return false;
        }
    }
    // Each path above has either set size or returned, so it can be dereferenced here.
    for (const FrameRecord& f : records) {
        if (!fitsInside(f, *size)) {
            said_.log(key, "sprite sheet malformed: %s: frame %s lies outside its %gx%g texture", file,
                      f.name.c_str(), size->width, size->height);
            return false;
        }
        if (!insideSource(f, textures_.maxTextureSize())) {
            said_.log(
                key,
                "sprite sheet malformed: %s: frame %s has an offset %g,%g or source size %gx%g that puts it "
                "outside its source",
                file, f.name.c_str(), f.offset.x, f.offset.y, f.originalSize.width, f.originalSize.height);
            return false;
        }
    }
    // The load can still fail after the checks, so frames_ is not touched until a texture is in
    // hand.
    Texture* texture = textures_.addImage(textureName);
    if (!texture) {
        said_.log(key, "sprite sheet %s not loaded: its texture did not load", file);
        return false;
    }

    for (const FrameRecord& f : records) {
        RefPtr<SpriteFrame> frame(
            SpriteFrame::create(f.name, texture, f.rect, f.rotated, f.offset, f.originalSize));
        frame->setPieces(f.pieces);
        // A frame of the same name from an earlier sheet is replaced, and the store lets go of the
        // old one. Code that keeps a frame must hold its own reference.
        frames_.insert_or_assign(f.name, std::move(frame));
    }
    // Recorded last, since an entry here makes later calls return true without looking at the
    // file.
    sheets_.insert(plistName);
    return true;
}

SpriteFrame* FrameStore::frame(const std::string& name) {
    SpriteFrame* f = findFrame(name);
    // The prefix keeps frame names apart from the sheet names that share said_.
    if (!f) said_.log("frame:" + name, "frame missing: %s", name.c_str());
    return f;
}

SpriteFrame* FrameStore::findFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void FrameStore::addFrame(const std::string& name, SpriteFrame* frame) {
    if (refuseNull(frame, "FrameStore::addFrame")) return;
    frames_.insert_or_assign(name, RefPtr<SpriteFrame>(frame));
}

bool FrameStore::openPack() {
    // manifest_ is filled whatever the state, so placeholder doesn't read it again after an absent
    // or damaged one. Placeholders already made keep their size, as they are not cleared here.
    manifest_ = PackManifest::read(files_);
    const Size fixed = kPlaceholderSize;
    switch (manifest_->state()) {
        case PackManifest::State::Absent:
            warn("content pack without %s: placeholders are %gx%g", PackManifest::kFileName, fixed.width,
                 fixed.height);
            return true;
        case PackManifest::State::Damaged:
            warn("content manifest damaged: %s; placeholders are %gx%g", manifest_->fault().c_str(),
                 fixed.width, fixed.height);
            return true;
        case PackManifest::State::Read:
            break;
    }
    // An empty string means the pack is accepted. After a refusal manifest_ stays set, and
    // placeholders still take their sizes from it.
    if (const std::string why = manifest_->refusal(files_); !why.empty()) {
        warn("content pack refused: %s", why.c_str());
        return false;
    }
    return true;
}

SpriteFrame* FrameStore::placeholder(const std::string& name) {
    if (auto it = placeholders_.find(name); it != placeholders_.end()) return it->second.get();
    if (!manifest_) openPack();
    const Size size = manifest_->pictureSize(name).value_or(kPlaceholderSize);
    RefPtr<SpriteFrame> frame(SpriteFrame::createPlaceholder(name, size));
    // The map holds the reference, so the returned pointer stays good until removeAll even if the
    // caller keeps none.
    return placeholders_.emplace(name, std::move(frame)).first->second.get();
}

void FrameStore::removeAll() {
    frames_.clear();
    // sheets_ must go together with frames_, or addSheet would report success for a sheet whose
    // frames are gone. Textures stay in their own store, which this doesn't touch.
    sheets_.clear();
    manifest_.reset();
    placeholders_.clear();
    said_.forget();
}

}  // namespace kite
