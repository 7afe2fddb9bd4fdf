// The benchmarks' worst battle in a browser page (bench.html): the field the desktop's GL ES frame
// benchmark draws, at 1067 x 640, each frame updated, drawn and waited for (a pixel read back, since
// WebGL's finish does not wait for the GPU process), timed on the page's clock. The figures go to
// the page as Module.benchDone({median, p99, frames, error}).
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BattleField.h"
#include "bench/Quantile.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/stb/StbText.h"
#include "hosts/web/WebCanvas.h"

// clang-format off
EM_JS(void, ww_bench_done, (double median, double p99, int frames, const char* error), {
    Module.benchDone({ median, p99, frames, error: UTF8ToString(error) });
});
// clang-format on

namespace {

constexpr int kDrawnFrames = 400;  // as the desktop's benchmark draws

struct Run {
    std::unique_ptr<kite::GlesRenderer> renderer;
    std::unique_ptr<bench::Battle> battle;
    std::vector<double> ms;
    bool loaded = false;
};

Run& run() {
    static Run* r = new Run();  // lives as long as the page
    return *r;
}

void finish(const std::string& error) {
    emscripten_cancel_main_loop();
    Run& r = run();
    if (!error.empty() || r.ms.empty()) {
        ww_bench_done(0, 0, 0, error.empty() ? "no frame was timed" : error.c_str());
        return;
    }
    ww_bench_done(bench::quantile(r.ms, 0.5), bench::quantile(r.ms, 0.99), static_cast<int>(r.ms.size()), "");
}

void waitForTheDrawing() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void frame() {
    Run& r = run();
    kite::Director& d = kite::Director::shared();
    // The first frame hands the battle's pictures to the backend: the screen's load, not a frame.
    if (!r.loaded) {
        d.frame(bench::kFrameSeconds);
        waitForTheDrawing();
        r.loaded = true;
    } else {
        const double start = emscripten_get_now();
        d.frame(bench::kFrameSeconds);
        waitForTheDrawing();
        r.ms.push_back(emscripten_get_now() - start);
    }
    if (!r.battle->restoreField()) return finish("a field member left the battle");
    if (static_cast<int>(r.ms.size()) == kDrawnFrames) finish("");
}

}  // namespace

int main() {
    Run& r = run();
    if (web::makeWebGlContext("#game") <= 0) {
        finish("no WebGL context");
        return 0;
    }
    r.renderer = kite::GlesRenderer::create({.text = std::make_unique<kite::StbText>()});
    if (!r.renderer) {
        finish("no GL ES renderer");
        return 0;
    }
    r.battle = std::make_unique<bench::Battle>(*r.renderer, bench::kWorst, "/content");
    if (!r.battle->error().empty()) {
        finish(r.battle->error());
        return 0;
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
