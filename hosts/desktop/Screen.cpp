#include "hosts/desktop/Screen.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "hosts/desktop/FrameRepeatFilter.h"

namespace host {
namespace {

// SDL's renderer, offscreen or in a window. A window's frame just like the last is not drawn or
// presented again, as with GL ES.
class SdlScreen : public Screen {
  public:
    // repeats_ is built from *renderer_, so renderer_ must stay declared before it: members are
    // initialised in order of declaration.
    explicit SdlScreen(std::unique_ptr<kite::SdlRenderer> r)
        : renderer_(std::move(r)), repeats_(*renderer_) {}
    kite::Renderer& renderer() override {
        // Offscreen there is no window to present to, so frames bypass the repeat filter and reach
        // the renderer directly.
        if (renderer_->window()) return repeats_;
        return *renderer_;
    }
    SDL_Window* window() const override { return renderer_->window(); }
    kite::Size outputSize() const override { return renderer_->outputSize(); }
    void exposed() override { repeats_.invalidate(); }
    const char* backendName() const override { return "sdl"; }

  private:
    std::unique_ptr<kite::SdlRenderer> renderer_;
    FrameRepeatFilter repeats_;
};

// Headless: an EGL context without a display; the frame lives in the renderer's own texture.
class EglScreen : public Screen {
  public:
    static std::unique_ptr<EglScreen> create(int width, int height, std::string& why) {
        std::unique_ptr<EglScreen> s(new EglScreen());
        s->size_ = {static_cast<float>(width), static_cast<float>(height)};
        s->context_ = kite::EglContext::create(1, 1, why);
        if (!s->context_) return nullptr;
        s->renderer_ =
            kite::GlesRenderer::create({.keepFrame = true, .text = std::make_unique<kite::TtfTextRaster>()});
        if (!s->renderer_) why = "the GL ES renderer could not be made in the EGL context";
        return s->renderer_ ? std::move(s) : nullptr;
    }
    ~EglScreen() override { renderer_.reset(); }  // while its context is current
    kite::Renderer& renderer() override { return *renderer_; }
    SDL_Window* window() const override { return nullptr; }
    kite::Size outputSize() const override { return size_; }
    const char* backendName() const override { return "gles"; }

  private:
    EglScreen() = default;
    kite::Size size_;
    std::unique_ptr<kite::EglContext> context_;
    std::unique_ptr<kite::GlesRenderer> renderer_;
};

// A window with an OpenGL ES 2 context, presented with vsync where the driver offers it. A frame
// just like the last is not drawn again: the idle title screen costs next to nothing.
class GlWindowScreen : public Screen {
  public:
    static std::unique_ptr<GlWindowScreen> create(int width, int height, std::string& why) {
        std::unique_ptr<GlWindowScreen> s(new GlWindowScreen());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("SDL video did not start: ") + SDL_GetError();
            return nullptr;
        }
        s->video_ = true;
        // GL ES through EGL on X11 too, the way a phone makes it.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        s->window_ = SDL_CreateWindow("Wyrmwing", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!s->window_) {
            why = std::string("no GL ES window: ") + SDL_GetError();
            return nullptr;
        }
        s->context_ = SDL_GL_CreateContext(s->window_);
        if (!s->context_) {
            why = std::string("no GL ES 2 context: ") + SDL_GetError();
            return nullptr;
        }
        if (SDL_GL_SetSwapInterval(1) != 0)
            kite::log("host: the GL driver offers no vsync; frames are paced by time");
        SDL_Window* window = s->window_;
        s->renderer_ = kite::GlesRenderer::create({.keepFrame = true,
                                                   .skipUnchanged = true,
                                                   .present = [window] { SDL_GL_SwapWindow(window); },
                                                   .text = std::make_unique<kite::TtfTextRaster>()});
        if (!s->renderer_) why = "the GL ES renderer could not be made in the window's context";
        return s->renderer_ ? std::move(s) : nullptr;
    }
    ~GlWindowScreen() override {
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    kite::Renderer& renderer() override { return *renderer_; }
    SDL_Window* window() const override { return window_; }
    kite::Size outputSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    void exposed() override { renderer_->invalidate(); }
    const char* backendName() const override { return "gles"; }

  private:
    GlWindowScreen() = default;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<kite::GlesRenderer> renderer_;
};

std::unique_ptr<Screen> openSdl(bool headless, int width, int height, std::string& why) {
    auto r = headless ? kite::SdlRenderer::createOffscreen(width, height)
                      : kite::SdlRenderer::createWindow("Wyrmwing", width, height);
    if (!r) {
        // SDL_GetError is read straight away, before another SDL call can replace its text.
        why = headless ? "cannot make the offscreen surface"
                       : "cannot open a window: " + std::string(SDL_GetError()) + ". --headless needs none.";
        return nullptr;
    }
    return std::make_unique<SdlScreen>(std::move(r));
}

}  // namespace

std::unique_ptr<Screen> Screen::open(RendererChoice choice, bool headless, int width, int height,
                                     std::string& why) {
    if (choice == RendererChoice::Sdl) return openSdl(headless, width, height, why);
    std::unique_ptr<Screen> gles;
    if (headless)
        gles = EglScreen::create(width, height, why);
    else
        gles = GlWindowScreen::create(width, height, why);
    if (gles || choice == RendererChoice::Gles) return gles;
    kite::warn("host: no OpenGL ES (%s): drawing with SDL's renderer", why.c_str());
    why.clear();
    return openSdl(headless, width, height, why);
}

}  // namespace host
