#pragma once
#include <map>
#include <set>
#include <string>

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
    // nullptr when no loaded sheet holds the frame (logs one line naming the frame).
    SpriteFrame* frame(const std::string& name) const;
    // Like frame() but silent: for callers that have a fallback of their own.
    SpriteFrame* findFrame(const std::string& name) const;
    void addFrame(const std::string& name, SpriteFrame* frame);
    // Forgets every frame and what was said about bad sheets: the next start may bring another pack.
    void removeAll();
    size_t count() const { return frames_.size(); }

  private:
    ContentFiles& files_;
    TextureStore& textures_;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> sheets_;
    LogOnce said_;
};

}  // namespace kite
