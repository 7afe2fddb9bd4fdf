/*
 * Builds the drawing backends that the pixel tests run on. makeBackend chooses between SDL and GL
 * ES, and both GL ES kinds go through GlesBackend::create, which makes the context first because
 * the renderer's GL calls need one. A failure comes back as null with the reason in `why`.
 * Textures die with their context, so whatever replaces it must call reloadAllTextures before the
 * next draw.
 */
#include "tests/gles/Backends.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/sdl/TtfTextRaster.h"

namespace kite::test {
namespace {

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(std::unique_ptr<SdlRenderer> r) : renderer_(std::move(r)) {}
    Renderer& renderer() override { return *renderer_; }
    void resize(int width, int height) override { renderer_->resize(width, height); }
    void loseContext() override { renderer_->simulateContextLoss(); }
    size_t textureCount() const override { return renderer_->textureCount(); }

  private:
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace

const char* nameOf(BackendKind kind) {
    switch (kind) {
        case BackendKind::Sdl:
            return "sdl";
        case BackendKind::GlesTexture:
            return "gles";
        case BackendKind::GlesPbuffer:
            return "gles_pbuffer";
    }
    return "?";
}

std::unique_ptr<Backend> makeBackend(BackendKind kind, int width, int height, std::string& why) {
    if (kind == BackendKind::Sdl) {
        auto r = SdlRenderer::createOffscreen(width, height);
        if (!r) why = "no SDL offscreen surface";
        return r ? std::make_unique<SdlBackend>(std::move(r)) : nullptr;
    }
    // Both remaining kinds land here; GlesPbuffer gives false and so draws straight into the
    // surface.
    return GlesBackend::create(kind == BackendKind::GlesTexture, width, height, why);
}

std::unique_ptr<GlesBackend> GlesBackend::create(bool ownFrame, int width, int height, std::string& why,
                                                 bool blueFirstWhereTaken) {
    auto b = std::make_unique<GlesBackend>();
    b->ownFrame_ = ownFrame;
    // Drawn into its own texture, the output needs no surface of its size.
    b->context_ = ownFrame ? EglContext::create(1, 1, why) : EglContext::create(width, height, why);
    if (!b->context_) return nullptr;
    b->renderer_ = GlesRenderer::create({.keepFrame = ownFrame,
                                         .blueFirstWhereTaken = blueFirstWhereTaken,
                                         .text = std::make_unique<TtfTextRaster>()});
    if (!b->renderer_) {
        why = "the GL ES renderer could not be made";
        return nullptr;
    }
    return b;
}

void GlesBackend::resize(int width, int height) {
    if (ownFrame_) return;  // the frame texture follows the output size by itself
    // A surface of the new size comes with a new context, as it does on a phone.
    std::string why;
    // The old context is destroyed before the new one is made; a plain assignment would do it the
    // other way round.
    context_ = nullptr;
    context_ = EglContext::create(width, height, why);
    // A failed ASSERT leaves only this method, and the calling test runs on.
    ASSERT_NE(context_, nullptr) << why;
    renderer_->reloadAllTextures();
}

void GlesBackend::loseContext() {
    std::string why;
    ASSERT_TRUE(context_->recreate(why)) << why;
    renderer_->reloadAllTextures();
}

std::string GlesBackend::glErrors() {
    std::string out;
    // glGetError hands out one recorded error per call and clears it, so the loop drains them;
    // 0x0500 is added as " 0x0500".
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        char text[16];
        std::snprintf(text, sizeof text, " 0x%04x", e);
        out += text;
    }
    return out;
}

}  // namespace kite::test
