/*
 * Makes autoreleased textures that record only their source and size; backendId stays 0 here.
 */
#include "engine/render/Texture.h"

namespace kite {

Texture* Texture::createFromFile(std::string name, std::string path, Size pixels) {
    auto* t = new Texture();
    t->name_ = std::move(name);
    t->path_ = std::move(path);
    t->pixels_ = pixels;
    t->autorelease();
    return t;
}

Texture* Texture::createFromText(TextSource source, Size pixels) {
    auto* t = new Texture();
    // Copied before source is moved from below, which may leave its text empty.
    t->name_ = source.text;
    t->isText_ = true;
    t->text_ = std::move(source);
    t->pixels_ = pixels;
    t->autorelease();
    return t;
}

}  // namespace kite
