#pragma once
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

// The parent of many sprites drawn from one texture (bullets, effects): the renderer can draw
// them in one batch.
class SpriteGroup : public Node {
  public:
    // nullptr (and a log line) when the image is missing.
    static SpriteGroup* createWithFile(const std::string& imageName);
    static SpriteGroup* createWithTexture(Texture* texture);
    const char* typeName() const override { return "SpriteGroup"; }
    Texture* texture() const { return texture_.get(); }

  private:
    SpriteGroup() = default;
    RefPtr<Texture> texture_;
};

}  // namespace kite
