#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlHandles.h"
#include "engine/render/sdl/TtfText.h"

namespace kite {

// The SDL2 backend: draws into a resizable window or into an offscreen software surface that needs
// no display. Textures keep straight (not premultiplied) alpha and draw with alpha blending; a
// vertex colour multiplies the texel, its alpha is the opacity. Texture coordinates have v = 0 at
// the top row of the picture. Text is white; its node's colour tints it.
class SdlRenderer : public Renderer {
  public:
    // Null (with one log line) when SDL cannot make the window or the surface.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height);
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    // The window for the host's events; null offscreen.
    SDL_Window* window() const { return window_.get(); }
    // The output in pixels: what windowPixels in beginFrame should be.
    Size outputSize() const;
    // Window: sets its size (a no-op when it already has it). Offscreen: a new surface of that size,
    // which needs a new SDL renderer, so every texture is made again.
    void resize(int width, int height);
    // Does what a lost GL context does to us: every SDL texture and the SDL renderer itself go
    // away; a new renderer is made and every live texture is made again under its old id.
    void simulateContextLoss();
    // How many textures the backend holds now.
    size_t textureCount() const { return textures_.size(); }

    int maxTextureSize() const override { return maxTextureSize_; }
    bool loadTexture(Texture& texture) override;
    void unloadTexture(Texture& texture) override;
    Size measureText(const std::string& font, float fontSize, const std::string& text) override;
    bool renderText(Texture& texture) override;
    void reloadAllTextures() override;
    void beginFrame(Size windowPixels, Rect viewport, Size design) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;

  private:
    struct Entry {
        TexturePtr sdl;  // null when the texture has no pixels (empty text) or failed to reload
        Texture* texture;
        Size texels;  // the picture's own size, without the software path's padding
        std::shared_ptr<const std::atomic<bool>> alive;
    };
    struct VideoSubsystem {
        VideoSubsystem();
        ~VideoSubsystem();
        bool ok = false;
    };

    SdlRenderer() = default;
    bool makeRenderer();
    // The texture's pixels from its source (file or text). False when the source cannot be drawn;
    // an empty text succeeds with no pixels.
    bool build(Texture& texture, TexturePtr& out, bool reportMissingGlyphs);
    TexturePtr upload(SDL_Surface* surface, const std::string& what);
    void store(Texture& texture, TexturePtr sdl);
    void dropDeadTextures();
    void flush();
    void applyClip();
    SDL_Rect toPixels(const Rect& designRect) const;

    // Declared in teardown order, last first: textures, then the renderer, then what it draws on.
    std::unique_ptr<VideoSubsystem> video_;
    WindowPtr window_;
    SurfacePtr surface_;
    RendererPtr renderer_;
    bool software_ = false;
    int maxTextureSize_ = kDefaultMaxTextureSize;
    TexturePtr frameTarget_;  // window only: the frame is drawn here so it can be read back
    TtfText text_;
    std::unordered_map<uint32_t, Entry> textures_;
    uint32_t nextId_ = 1;

    // The frame being drawn.
    bool inFrame_ = false, haveFrame_ = false;
    bool clipEmpty_ = false;
    float scaleX_ = 1, scaleY_ = 1, originX_ = 0, originY_ = 0;
    std::vector<SDL_Rect> clips_;  // pixel rects; the first is the viewport
    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
};

}  // namespace kite
