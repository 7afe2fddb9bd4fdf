#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"

namespace kite {

// A picture the renderer can draw. It remembers where it came from (an image file, or a text
// rendered in a font) so that a renderer whose context was lost can make it again.
class Texture : public RefCounted {
  public:
    struct TextSource {
        std::string font;
        float fontSize = 0;
        std::string text;
    };

    static Texture* createFromFile(std::string name, std::string path, Size pixels);
    static Texture* createFromText(TextSource source, Size pixels);

    const std::string& name() const { return name_; }  // the content name, e.g. "sp_all.png"
    const std::string& path() const { return path_; }  // resolved file path; empty for text
    bool isText() const { return isText_; }
    const TextSource& textSource() const { return text_; }
    Size pixelSize() const { return pixels_; }
    void setPixelSize(Size s) { pixels_ = s; }

    // Owned by the renderer backend: an index into its own table, 0 = nothing loaded.
    uint32_t backendId = 0;

  private:
    Texture() = default;
    std::string name_, path_;
    bool isText_ = false;
    TextSource text_;
    Size pixels_;
};

}  // namespace kite
