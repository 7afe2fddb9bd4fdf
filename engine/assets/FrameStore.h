#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/assets/PackManifest.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"

namespace kite {

class ContentFiles;
class TextureStore;

// The sprite-frame cache, filled from property-list sprite sheets.
class FrameStore {
  public:
    FrameStore(ContentFiles& files, TextureStore& textures) : files_(files), textures_(textures) {}

    // Loads every frame of a sheet (once per sheet). A missing or malformed sheet, or one naming a
    // missing texture, adds nothing, logs one line naming the file and returns false; asked for again
    // it is tried again (it may have been mended) but the same fault of the same bytes is not said twice.
    bool addSheet(const std::string& plistName);
    // nullptr when no loaded sheet holds the frame (logs one line naming the frame, once).
    SpriteFrame* frame(const std::string& name);
    // Like frame() but silent: for callers that have a fallback of their own.
    SpriteFrame* findFrame(const std::string& name) const;
    void addFrame(const std::string& name, SpriteFrame* frame);

    // The size of a placeholder when the pack's manifest gives none.
    static constexpr Size kPlaceholderSize{64, 64};
    // Reads the pack's manifest afresh: the sizes placeholders take. False when the content holds
    // none of the files the manifest lists, which makes it no pack of this manifest's (one line
    // naming the folder). Without a manifest, or with a damaged one, placeholders take
    // kPlaceholderSize (one line).
    bool openPack();
    // A frame without a texture that stands in for the picture of that name (a frame or an image
    // file) when it is missing or damaged, at the size the manifest gives it. The same one for a
    // name until removeAll.
    SpriteFrame* placeholder(const std::string& name);

    // Forgets every frame, the manifest and what was said about bad sheets: the next start may
    // bring another pack.
    void removeAll();
    size_t count() const { return frames_.size(); }

  private:
    ContentFiles& files_;
    TextureStore& textures_;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> sheets_;
    std::optional<PackManifest> manifest_;  // read at the first placeholder, if openPack has not
    std::map<std::string, RefPtr<SpriteFrame>> placeholders_;
    LogOnce said_;
};

}  // namespace kite
