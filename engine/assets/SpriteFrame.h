#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"
#include "engine/render/Texture.h"

namespace kite {

// A rectangle of a texture that a sprite shows. rect is in texture pixels (top-left origin, as
// sprite sheets store it); when rotated the picture is stored turned 90° clockwise, so rect holds
// the unrotated width and height. offset moves the trimmed picture's centre from the centre of
// the untrimmed originalSize (y up).
class SpriteFrame : public RefCounted {
  public:
    static SpriteFrame* create(std::string name, Texture* texture, Rect rect, bool rotated, Vec2 offset,
                               Size originalSize);
    // The whole texture as one frame.
    static SpriteFrame* createWhole(std::string name, Texture* texture);
    // A frame of that size with no texture, for a picture that is missing or damaged.
    static SpriteFrame* createPlaceholder(std::string name, Size size);

    const std::string& name() const { return name_; }
    Texture* texture() const { return texture_.get(); }
    bool isPlaceholder() const { return !texture_; }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

    // Sheets may list the rectangles of the frame (in its rect, top-left origin) that hold all its
    // visible pixels: a sprite drawn upright at its own size draws only those, and leaves out the
    // transparent texels between them. Empty: the whole rect.
    static constexpr size_t kMaxPieces = 8;
    const std::vector<Rect>& pieces() const { return pieces_; }
    void setPieces(std::vector<Rect> pieces) { pieces_ = std::move(pieces); }

  private:
    SpriteFrame() = default;
    std::string name_;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::vector<Rect> pieces_;
};

}  // namespace kite
