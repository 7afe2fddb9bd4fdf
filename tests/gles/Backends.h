#pragma once
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace kite::test {

// One drawing backend as the pixel tests see it: made for an output size, resized, its context
// lost and made again.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    virtual void resize(int width, int height) = 0;
    // The GL context goes, a new one comes and the renderer is told as the entry point tells it.
    virtual void loseContext() = 0;
    // GL errors since the last call, as text ("" when none; always "" for SDL).
    virtual std::string glErrors() { return ""; }
    // The textures the renderer holds in its table.
    virtual size_t textureCount() const = 0;
};

enum class BackendKind {
    Sdl,          // SDL's software rasteriser on an offscreen surface
    GlesTexture,  // GL ES 2, drawn into its own frame texture (a window, a headless run)
    GlesPbuffer,  // GL ES 2, drawn straight into the current surface (the Java side's)
};
const char* nameOf(BackendKind kind);

// Null when the backend cannot be made: the reason is in `why`.
std::unique_ptr<Backend> makeBackend(BackendKind kind, int width, int height, std::string& why);

class GlesBackend : public Backend {
  public:
    static std::unique_ptr<GlesBackend> create(bool ownFrame, int width, int height, std::string& why,
                                               bool blueFirstWhereTaken = true);
    GlesRenderer& renderer() override { return *renderer_; }
    void resize(int width, int height) override;
    void loseContext() override;
    std::string glErrors() override;
    size_t textureCount() const override { return renderer_->textureCount(); }
    EglContext& context() { return *context_; }

  private:
    bool ownFrame_ = true;
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlesRenderer> renderer_;
};

}  // namespace kite::test
