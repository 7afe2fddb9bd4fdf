/*
 * Creates the canvas's WebGL context and makes it current, so the caller can issue GL calls
 * straight away.
 */
#include "hosts/web/WebCanvas.h"

#include "engine/base/Log.h"

namespace web {

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeWebGlContext(const char* canvas) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in every attribute first; the lines below then override selected ones.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    // Failed creation gives zero or a negative handle; callers see 0 for both failures.
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        kite::warn("web: no WebGL context on the canvas %s", canvas);
        return 0;
    }
    return context;
}

}  // namespace web
