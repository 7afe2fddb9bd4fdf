/*
 * Sets up an OpenGL ES 2 context that draws to an off-screen pbuffer. create() opens the display
 * and picks a config, then makeContext() builds the context and surface and makes them current.
 * recreate() replaces those two on the same display and config. A step that fails puts its reason
 * in why.
 */
#include "engine/render/gles/EglContext.h"

#include <EGL/eglext.h>

#include <cstdio>

namespace kite {
namespace {

// eglGetError() reports on the thread's latest EGL call and resets the error, so call this
// straight after the failure, before any cleanup.
std::string eglError(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

// The surfaceless platform needs no X server, Wayland or GPU; a plain default display is the
// fallback where it is missing.
EGLDisplay openDisplay() {
    // Without a display this asks for the client extensions; an EGL that has none to report
    // returns null, which leads to the default display.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const bool platforms =
        extensions && std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos;
    if (platforms) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY) return d;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string& why) {
    std::unique_ptr<EglContext> c(new EglContext());
    c->width_ = width, c->height_ = height;
    c->display_ = openDisplay();
    EGLint major = 0, minor = 0;
    if (c->display_ == EGL_NO_DISPLAY || !eglInitialize(c->display_, &major, &minor)) {
        // Makes the destructor return early instead of calling EGL on a display that was not
        // initialised.
        c->display_ = EGL_NO_DISPLAY;
        why = eglError("eglInitialize");
        return nullptr;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_NONE};
    EGLint found = 0;
    // The call can succeed with no match at all, so found is tested too; EGL then has no error to
    // report, hence the fixed text.
    if (!eglChooseConfig(c->display_, wanted, &c->config_, 1, &found) || found < 1) {
        why = "EGL offers no 8-bit RGBA pbuffer for OpenGL ES 2";
        return nullptr;
    }
    // eglCreateContext() uses the API bound to the calling thread, so this comes before
    // makeContext(). recreate() does not bind again and relies on it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = eglError("eglBindAPI(OpenGL ES)");
        return nullptr;
    }
    if (!c->makeContext(why)) return nullptr;
    return c;
}

// On failure, whatever was already made stays in context_ and surface_ for destroyContext() to
// free.
bool EglContext::makeContext(std::string& why) {
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        why = eglError("eglCreateContext(OpenGL ES 2)");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        why = eglError("eglCreatePbufferSurface");
        return false;
    }
    if (!makeCurrent()) {
        why = eglError("eglMakeCurrent");
        return false;
    }
    return true;
}

bool EglContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void EglContext::destroyContext() {
    // Released first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // Reset so that a second call, such as the destructor's after a failed recreate(), destroys
    // nothing twice.
    surface_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
}

// The new context shares nothing with the old one, so textures and other GL objects must be made
// again. After a false return no context is current.
bool EglContext::recreate(std::string& why) {
    destroyContext();
    return makeContext(why);
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    destroyContext();
    // The display stays initialised: it is the process's own, a later context opens it again, and
    // terminating it unloads a driver whose last allocations then read as leaks.
    eglReleaseThread();
}

}  // namespace kite
