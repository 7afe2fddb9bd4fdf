#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/Cli.h"

struct SDL_Window;
namespace kite {
class Renderer;
}

namespace host {

// Where the program draws: a window or an offscreen output, and the backend that draws there.
class Screen {
  public:
    // GL ES when asked or by default (a window's GL ES context, or EGL without a display when
    // headless); SDL's renderer when asked, or with one log line naming why when GL ES cannot be
    // had. Null, with the reason in `why`, when nothing can be made.
    static std::unique_ptr<Screen> open(RendererChoice choice, bool headless, int width, int height,
                                        std::string& why);
    virtual ~Screen() = default;

    virtual kite::Renderer& renderer() = 0;
    // The window for the host's events; null offscreen.
    virtual SDL_Window* window() const = 0;
    // The output in pixels: what the director's window size should be.
    virtual kite::Size outputSize() const = 0;
    // The window's picture was lost (uncovered, resized): the next frame must be drawn out.
    virtual void exposed() {}
    // "gles" or "sdl".
    virtual const char* backendName() const = 0;
};

}  // namespace host
