#pragma once
#include <string>

#include "engine/assets/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace kite {

// A textured quad showing a sprite frame (a rectangle of a texture). Anchored at its centre.
class Sprite : public Node {
  public:
    static Sprite* create();
    // A frame or image file that is missing or damaged is logged once and shown as a plain box of
    // its size (from the pack's manifest): the sprite is made all the same.
    static Sprite* createWithFrameName(const std::string& frameName);
    static Sprite* createWithFile(const std::string& imageName);
    static Sprite* createWithFrame(SpriteFrame* frame);
    const char* typeName() const override { return "Sprite"; }

    bool initWithFrame(SpriteFrame* frame);
    bool initWithFrameName(const std::string& frameName);
    bool initWithFile(const std::string& imageName);

    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }
    // The frame's name, or the image name for a sprite made from a file.
    const std::string& resourceName() const;

    void draw(DrawContext& ctx, const Affine& world) override;

  protected:
    Sprite();

  private:
    RefPtr<SpriteFrame> frame_;
};

}  // namespace kite
