/*
 * Builds a group node that holds a counted reference to one texture, given directly or loaded by
 * image name through the Director's textures.
 */
#include "engine/scene/SpriteGroup.h"

#include "engine/core/Director.h"

namespace kite {

SpriteGroup* SpriteGroup::createWithFile(const std::string& imageName) {
    Texture* texture = Director::shared().textures().addImage(imageName);
    return texture ? createWithTexture(texture) : nullptr;
}

SpriteGroup* SpriteGroup::createWithTexture(Texture* texture) {
    auto* g = new SpriteGroup();
    g->texture_ = texture;
    g->autorelease();
    return g;
}

}  // namespace kite
