// The browser host: the game in a page's canvas, drawn by the GL ES 2 renderer on WebGL 1. The
// page (js/page.js) reads the saves and the payment service's approvals before main runs, and hands
// the canvas's events to the entry points below, in canvas pixels.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/audio/java/JavaSideAudio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/stb/StbText.h"
#include "engine/scene/Scene.h"
#include "game/app/GameRuntime.h"
#include "hosts/battle/BattleEntry.h"
#include "hosts/battle/BattleKeys.h"
#include "hosts/treedump/TreeDump.h"
#include "hosts/web/WebCanvas.h"
#include "hosts/web/WebJavaSide.h"
#include "hosts/web/WebKeys.h"

// clang-format off
EM_JS(void, ww_console, (const char* line, int warning), {
    const text = UTF8ToString(line);
    if (warning) console.warn(text); else console.log(text);
});
// "?speed=N" runs the game's clock N times as fast (1 to 16), as the desktop's --speed does.
EM_JS(double, ww_speed, (), {
    const speed = Number(new URLSearchParams(location.search).get("speed") || 1);
    return speed >= 1 && speed <= 16 ? speed : 1;
});
// "?battle=N" goes straight into the battle on level N (1-20), as the desktop's --battle does.
EM_JS(int, ww_battle_asked, (), {
    const level = Number(new URLSearchParams(location.search).get("battle") || 0);
    return Number.isInteger(level) && level >= 1 && level <= 20 ? level : 0;
});
// "?frame-times" times every frame's update and drawing, the drawing waited for by reading a pixel
// back (WebGL's finish does not wait for the GPU process): a benchmark's figure, since the waiting
// costs the page its overlap with the browser's compositor.
EM_JS(int, ww_frame_times_asked, (), { return new URLSearchParams(location.search).has("frame-times") ? 1 : 0; });
EM_JS(void, ww_frame_took, (double ms), { (Module.frameTimes = Module.frameTimes || []).push(ms); });
EM_JS(void, ww_started, (int launched), { Module.gameStarted(launched !== 0); });
// clang-format on

namespace {

constexpr const char* kCanvas = "#game";
constexpr const char* kContentRoot = "/content";  // the pack is preloaded at /content/hd
constexpr const char* kSaveFolder = "/save";      // a name only: the rows live in IndexedDB

struct Host {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<kite::GlesRenderer> renderer;
    web::WebJavaSide java;
    web::WebJavaSound sound;
    std::unique_ptr<kite::JavaSideAudio> audio;
    host::BattleKeys keys;
    double lastFrame = 0;  // seconds; 0 when the next frame starts the clock afresh
    double speed = 1;      // game seconds per second
    bool timeFrames = false;
    bool contextLost = false;
};

Host& pageHost() {
    static Host* h = new Host();  // lives as long as the page
    return *h;
}

bool makeContext() {
    Host& h = pageHost();
    h.context = web::makeWebGlContext(kCanvas);
    return h.context > 0;
}

void canvasPixels(int& width, int& height) {
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
}

void frame() {
    Host& h = pageHost();
    if (h.contextLost) return;
    const double now = emscripten_get_now() / 1000.0;
    // The Director catches up at most a quarter of a second after a stall; a first frame is one.
    const double seconds = h.lastFrame > 0 ? now - h.lastFrame : 1.0 / 60;
    h.lastFrame = now;
    h.keys.beforeFrame(seconds * h.speed);
    game_runtime::frame(seconds * h.speed);
    if (h.timeFrames) {
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ww_frame_took(emscripten_get_now() - now * 1000.0);
    }
}

}  // namespace

extern "C" {

// A finger in canvas pixels, origin top left: 0 down, 1 move, 2 up, 3 cancelled.
EMSCRIPTEN_KEEPALIVE void ww_touch(int phase, float x, float y) {
    switch (phase) {
        case 0:
            game_runtime::touchDown(x, y);
            break;
        case 1:
            game_runtime::touchMove(x, y);
            break;
        case 2:
            game_runtime::touchUp(x, y);
            break;
        default:
            game_runtime::touchCancel();
            break;
    }
}

// A key by its KeyboardEvent.code, pressed or let go (repeats are the page's to drop).
EMSCRIPTEN_KEEPALIVE void ww_key(const char* code, int down) {
    const std::optional<web::PageKey> key = web::pageKeyOfCode(code ? std::string_view(code) : "");
    if (!key) return;
    if (key->back) {
        if (down) game_runtime::keyBack();
    } else if (key->menu) {
        if (down) game_runtime::keyMenu();
    } else {
        pageHost().keys.key(*key->game, down != 0);
    }
}

EMSCRIPTEN_KEEPALIVE void ww_resize(int width, int height) {
    game_runtime::surfaceChanged(width, height);
    if (pageHost().renderer) pageHost().renderer->invalidate();
}

// The page was hidden (another tab, the phone's home screen) or shown again.
EMSCRIPTEN_KEEPALIVE void ww_background(int hidden) {
    if (hidden) {
        emscripten_pause_main_loop();
        game_runtime::pause();
    } else {
        pageHost().lastFrame = 0;
        game_runtime::resume();
        emscripten_resume_main_loop();
    }
}

EMSCRIPTEN_KEEPALIVE void ww_context_lost() {
    pageHost().contextLost = true;
    kite::log("web: the WebGL context was lost");
}

// A fresh context on the same canvas: the renderer makes everything again from its sources.
EMSCRIPTEN_KEEPALIVE void ww_context_restored() {
    Host& h = pageHost();
    emscripten_webgl_destroy_context(h.context);
    if (!makeContext()) return;
    h.contextLost = false;
    h.lastFrame = 0;
    int width = 0, height = 0;
    canvasPixels(width, height);
    kite::log("web: the WebGL context is back");
    game_runtime::rendererInit(width, height);
}

// The running scene as JSON (null when there is none), for whoever drives the page: the caller
// frees it.
EMSCRIPTEN_KEEPALIVE char* ww_tree() {
    const kite::Scene* scene = kite::Director::shared().runningScene();
    const std::string text =
        scene ? host::dumpTree(*scene).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              : "null";
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

EMSCRIPTEN_KEEPALIVE void ww_pay_answer(int pack, int approved) {
    if (approved)
        game_runtime::paymentSucceeded(pack);
    else
        game_runtime::paymentFailed(pack);
}

}  // extern "C"

int main() {
    Host& h = pageHost();
    h.speed = ww_speed();
    h.timeFrames = ww_frame_times_asked() != 0;
    kite::setLogSink([](std::string_view line, kite::LogLevel level) {
        const std::string text(line);
        ww_console(text.c_str(), level == kite::LogLevel::Warning);
    });
    kite::setJavaSide(&h.java);
    h.audio = std::make_unique<kite::JavaSideAudio>(h.sound);
    kite::Director::shared().setAudio(h.audio.get());
    if (makeContext()) {
        h.renderer =
            kite::GlesRenderer::create({.skipUnchanged = true, .text = std::make_unique<kite::StbText>()});
        if (h.renderer) kite::Director::shared().setRenderer(h.renderer.get());
    }
    game_runtime::setContentRoot(kContentRoot);
    game_runtime::setSaveDirectory(kSaveFolder);
    int width = 0, height = 0;
    canvasPixels(width, height);
    game_runtime::rendererInit(width, height);
    if (const int level = ww_battle_asked(); level > 0 && game_runtime::isLaunched())
        host::enterBattle(level);
    ww_started(game_runtime::isLaunched());
    if (game_runtime::isLaunched()) emscripten_set_main_loop(frame, 0, false);
    return 0;
}
