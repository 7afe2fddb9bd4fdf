#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace host {

// Stands in front of a window's renderer and leaves out a frame exactly like the last one it let
// through: a frame's drawing is held until it ends and goes to the backend only when something in
// it differs, when a texture was made, remade or freed since, or when the window lost its picture.
// The idle title screen then costs next to nothing with SDL's renderer, as it does with GL ES.
class FrameRepeatFilter : public kite::Renderer {
  public:
    explicit FrameRepeatFilter(kite::Renderer& backend) : backend_(backend) {}

    // The window's picture is gone (uncovered, resized): the next frame goes out.
    void invalidate() { invalid_ = true; }
    int64_t framesDrawn() const { return framesDrawn_; }
    int64_t framesSkipped() const { return framesSkipped_; }

    int maxTextureSize() const override { return backend_.maxTextureSize(); }
    bool loadTexture(kite::Texture& texture) override;
    void unloadTexture(kite::Texture& texture) override;
    kite::Size measureText(const std::string& font, float fontSize, const std::string& text) override {
        return backend_.measureText(font, fontSize, text);
    }
    bool renderText(kite::Texture& texture) override;
    void reloadAllTextures() override;
    void beginFrame(kite::Size windowPixels, kite::Rect viewport, kite::Size design) override;
    void drawTriangles(const kite::Texture* texture, const kite::Vertex* vertices, int count) override;
    void pushClip(const kite::Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override { return backend_.saveScreenshot(path); }

  private:
    // One call of the frame, in order: triangles (count > 0), a clip pushed (count 0) or popped
    // (count < 0).
    struct Step {
        const kite::Texture* texture = nullptr;
        int first = 0, count = 0;
        kite::Rect clip;
        bool operator==(const Step&) const = default;
    };
    struct Frame {
        kite::Size windowPixels, design;
        kite::Rect viewport;
        std::vector<Step> steps;
        std::vector<kite::Vertex> vertices;
        bool sameAs(const Frame& other) const;
    };
    void replay() const;

    kite::Renderer& backend_;
    Frame frame_, last_;
    bool invalid_ = true;
    int64_t framesDrawn_ = 0, framesSkipped_ = 0;
};

}  // namespace host
