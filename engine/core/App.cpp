#include "engine/core/App.h"

#include <cassert>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"

namespace kite {
namespace {
App* current = nullptr;
}

App::App() {
    assert(!current && "one application per process");
    current = this;
}

App::~App() {
    if (current == this) current = nullptr;
}

App* App::shared() {
    return current;
}

// Players expect silence once they leave: the music holds where it is and the effects are cut.
void App::onBackground() {
    Director& d = Director::shared();
    d.stopAnimation();
    d.audio().pauseMusic();
    d.audio().stopEffects();
}
void App::onForeground() {
    Director& d = Director::shared();
    d.startAnimation();
    d.audio().resumeMusic();
}

bool App::run() {
    if (launched_) return true;
    launched_ = onLaunch();
    return launched_;
}

}  // namespace kite
