#include "engine/core/App.h"

#include <cassert>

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

void App::onBackground() {
    Director::shared().stopAnimation();
}
void App::onForeground() {
    Director::shared().startAnimation();
}

bool App::run() {
    if (launched_) return true;
    launched_ = onLaunch();
    return launched_;
}

}  // namespace kite
