#pragma once
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/render/Texture.h"

namespace kite {

class ContentFiles;
class Renderer;

// The texture cache: one texture per image name.
class TextureStore {
  public:
    TextureStore(ContentFiles& files, Renderer*& renderer) : files_(files), renderer_(renderer) {}
    ~TextureStore();

    // The cached texture, or a new one loaded from the content files. Missing, undecodable,
    // truncated images and those larger than the renderer holds give nullptr and one log line
    // naming the file (once: asked for again, the same file is refused silently, and tried again in
    // case it was mended). Size comes from the file's header, so it is known without a display.
    Texture* addImage(const std::string& name);
    // The largest texture side the renderer of the moment holds.
    int maxTextureSize() const;
    Texture* find(const std::string& name) const;
    // Drops every texture nothing else holds.
    void removeUnused();
    // Forgets every texture and what was said about bad files: the next start may bring another pack.
    void removeAll();
    size_t count() const { return textures_.size(); }
    template <class F>
    void forEach(F f) const {
        for (auto& [name, t] : textures_) f(*t);
    }

  private:
    ContentFiles& files_;
    Renderer*& renderer_;
    std::map<std::string, RefPtr<Texture>> textures_;
    LogOnce said_;
};

}  // namespace kite
