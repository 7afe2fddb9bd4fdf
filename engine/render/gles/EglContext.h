#pragma once
#include <EGL/egl.h>

#include <memory>
#include <string>

namespace kite {

// An OpenGL ES 2 context with no display: EGL on Mesa's surfaceless platform (its software
// rasteriser when there is no GPU), current on the thread that made it, drawing into a pbuffer
// of the given size. For headless runs and tests.
class EglContext {
  public:
    // Null, with the reason in `why`, when EGL or a GL ES 2 context cannot be had.
    static std::unique_ptr<EglContext> create(int width, int height, std::string& why);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current on the calling thread.
    bool makeCurrent();
    // Destroys the context and its pbuffer and makes a new one current, as a phone does when the
    // app comes back: every GL name of the old context is gone.
    bool recreate(std::string& why);

  private:
    EglContext() = default;
    bool makeContext(std::string& why);
    void destroyContext();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    int width_ = 0, height_ = 0;
};

}  // namespace kite
