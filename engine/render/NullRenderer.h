#pragma once
#include "engine/render/Renderer.h"

namespace kite {

// Draws nothing, but measures text and counts what it was asked to draw, so the game runs headless
// in tests with real layouts.
class NullRenderer : public Renderer {
  public:
    bool loadTexture(Texture& texture) override;
    void unloadTexture(Texture&) override {}
    Size measureText(const std::string& font, float fontSize, const std::string& text) override;
    bool renderText(Texture& texture) override;
    void reloadAllTextures() override { ++reloads; }
    void beginFrame(Size, Rect, Size) override { trianglesThisFrame = 0; }
    void drawTriangles(const Texture*, const Vertex*, int count) override { trianglesThisFrame += count / 3; }
    void pushClip(const Rect&) override { ++clipDepth; }
    void popClip() override { --clipDepth; }
    void endFrame() override { ++frames; }
    bool saveScreenshot(const std::string&) override { return false; }

    int frames = 0;
    int reloads = 0;
    int clipDepth = 0;
    int trianglesThisFrame = 0;
};

}  // namespace kite
