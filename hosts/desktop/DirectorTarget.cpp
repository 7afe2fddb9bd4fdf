/*
 * Passes each scripted touch, key and capture request straight to the object that handles it: the
 * shared Director for touches, back and menu, the renderer for screenshots, the log book for text
 * searches. The Director is looked up on each call, so no pointer to it is kept here.
 */
#include "hosts/desktop/DirectorTarget.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/LogBook.h"
#include "hosts/treedump/TreeDump.h"

namespace host {

void DirectorTarget::touchDown(kite::Vec2 at) {
    kite::Director::shared().touches().began(at);
}
void DirectorTarget::touchMove(kite::Vec2 at) {
    kite::Director::shared().touches().moved(at);
}
void DirectorTarget::touchUp(kite::Vec2 at) {
    kite::Director::shared().touches().ended(at);
}
void DirectorTarget::keyBack() {
    kite::Director::shared().keys().back();
}
void DirectorTarget::keyMenu() {
    kite::Director::shared().keys().menu();
}
void DirectorTarget::gameKey(GameKey key, bool down) {
    // With no key target the press is dropped silently.
    if (keys_) keys_->key(key, down);
}

bool DirectorTarget::saveScreenshot(const std::string& path) {
    return renderer_.saveScreenshot(path);
}

bool DirectorTarget::saveDump(const std::string& path) {
    kite::Director& d = kite::Director::shared();
    return writeTreeDump(d.runningScene(), d.frameCount(), path);
}

bool DirectorTarget::logContains(std::string_view text) {
    return log_.contains(text);
}

}  // namespace host
