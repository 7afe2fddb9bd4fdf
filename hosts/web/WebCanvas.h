#pragma once
#include <emscripten/html5.h>

namespace web {

// A WebGL 1 context on the page's canvas (a CSS selector), made current: the GL ES 2 renderer's
// picture, opaque, with no depth, stencil or antialiasing. 0, logged, when the page gives none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeWebGlContext(const char* canvas);

}  // namespace web
