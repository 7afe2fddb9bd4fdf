#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Texture.h"

namespace kite {

// One corner of a triangle: design-space position, texture coordinate (0–1) and colour.
struct Vertex {
    float x, y;
    float u, v;
    Rgba color;
};

// What the scene graph needs from a drawing backend. All positions are in design points with the
// origin at the bottom left; the backend maps them into the letterboxed viewport.
class Renderer {
  public:
    // The side of the largest texture a backend that cannot say holds for certain.
    static constexpr int kDefaultMaxTextureSize = 4096;

    virtual ~Renderer() = default;

    // The largest texture side this backend can hold, in pixels. Pictures above it are refused
    // before they are decoded.
    virtual int maxTextureSize() const { return kDefaultMaxTextureSize; }

    // Loads the pixels of a file texture (texture.path()). The texture's size is already known from
    // the file header; a backend may correct it. Returns false, with a log line naming the file, if
    // the file is not a whole picture it can hold. A backend may decode the pixels later, before the
    // texture is first drawn; pixels found damaged then are named in the log and draw nothing.
    virtual bool loadTexture(Texture& texture) = 0;
    // Frees the backend's copy of a texture that is going away.
    virtual void unloadTexture(Texture& texture) = 0;

    // Size of a text drawn in a font ("\n" breaks lines), and its rendering into a texture.
    virtual Size measureText(const std::string& font, float fontSize, const std::string& text) = 0;
    virtual bool renderText(Texture& texture) = 0;

    // The GL context (or its equivalent) was lost: make every texture again from its source.
    virtual void reloadAllTextures() = 0;

    // windowPixels: the output's size; viewport: where the design area lands in it (pixels, origin
    // top left); design: the design size in points.
    virtual void beginFrame(Size windowPixels, Rect viewport, Size design) = 0;
    // Triangles (three vertices each); texture may be null for flat colour.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count) = 0;
    // Clip rectangles in design points; nested clips intersect.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // Saves the last finished frame as a PNG. Returns false if the backend keeps no pixels.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

}  // namespace kite
