/*
 * Caches textures by image name, checking each file's header and data before a texture is made.
 * The renderer pointer is read afresh on each use and may be null; textures are then cached
 * without being loaded.
 */
#include "engine/assets/TextureStore.h"

#include <filesystem>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace kite {

TextureStore::~TextureStore() {
    removeAll();
}

Texture* TextureStore::addImage(const std::string& name) {
    if (Texture* cached = find(name)) return cached;
    std::string path = files_.fullPath(name);
    if (path.empty()) {
        said_.log(name, "texture missing: %s", name.c_str());
        return nullptr;
    }
    std::string why;
    std::optional<Size> size = usableImageFileSize(path, maxTextureSize(), why);
    if (!size) {
        std::error_code ec;
        // The file's size is part of the key, so a replacement of another size is reported anew.
        // With ec, a failing file_size() does not throw.
        said_.log(path + ':' + std::to_string(std::filesystem::file_size(path, ec)), "texture %s: %s",
                  why.c_str(), path.c_str());
        return nullptr;
    }
    RefPtr<Texture> texture = Texture::createFromFile(name, path, *size);
    if (renderer_ && !renderer_->loadTexture(*texture)) {
        // Nothing has been cached yet, so the next request tries again.
        warn("texture failed to load: %s", path.c_str());
        return nullptr;
    }
    textures_.emplace(name, texture);
    return texture.get();
}

int TextureStore::maxTextureSize() const {
    return renderer_ ? renderer_->maxTextureSize() : Renderer::kDefaultMaxTextureSize;
}

Texture* TextureStore::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureStore::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference. Unloading comes first because erasing may
        // destroy the texture.
        if (it->second->refCount() == 1) {
            if (renderer_) renderer_->unloadTexture(*it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureStore::removeAll() {
    if (renderer_) {
        for (auto& [name, texture] : textures_) renderer_->unloadTexture(*texture);
    }
    textures_.clear();
    said_.forget();
}

}  // namespace kite
