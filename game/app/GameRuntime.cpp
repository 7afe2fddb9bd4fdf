#include "game/app/GameRuntime.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "game/app/AppDelegate.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/Notifications.h"

namespace game_runtime {
namespace {

kite::Director& director() {
    return kite::Director::shared();
}

// Set while the first start runs and from then on: the store and the content stay what the game
// started with. Asked from the Java side's other threads too.
std::atomic<bool> started{false};

// Why a folder for the content root or the saves cannot be taken now, or empty. A NUL byte would
// cut the path short wherever it is handed on as a C string.
std::string refusal(const std::string& folder) {
    if (started) return "the game has started";
    if (folder.find('\0') != std::string::npos) return "it holds a NUL byte";
    return {};
}

// The pack an answer names goes with its notification, so that answers from several threads each
// settle the payment they answer.
void answer(const char* name, std::optional<int> payIndex) {
    auto deliver = [name, payIndex] {
        if (payIndex) QM_App::share()->payments.heard(*payIndex);
        director().notifications().post(name);
    };
    if (kite::MainThreadQueue::shared().isMainThread())
        deliver();
    else
        kite::MainThreadQueue::shared().push(deliver);
}

}  // namespace

void setContentRoot(const std::string& root) {
    if (const std::string why = refusal(root); !why.empty()) {
        kite::warn("content root refused, %s: \"%s\"", why.c_str(), root.c_str());
        return;
    }
    director().files().setRoot(root);
}

bool setSaveDirectory(const std::string& directory) {
    if (const std::string why = refusal(directory); !why.empty()) {
        kite::warn("save directory refused, %s: \"%s\"", why.c_str(), directory.c_str());
        return false;
    }
    // A relative folder would follow whatever the process's current directory happens to be.
    if (!std::filesystem::path(directory).is_absolute()) {
        kite::warn("save directory refused, not an absolute path: \"%s\"", directory.c_str());
        return false;
    }
    std::string path = directory + "/wyrmwing.db";
    bool ok = director().openStore(path, saved::keepsRow);
    if (!ok) kite::warn("no save store at %s", path.c_str());
    return ok;
}

void rendererInit(int width, int height) {
    kite::Director& d = director();
    // The surface's thread is the game's main thread from now on: a recreated activity brings a
    // new GL thread, and work handed to the main thread must run where the frames now run.
    kite::MainThreadQueue::shared().setMainThread(std::this_thread::get_id());
    if (kite::App::shared() && kite::App::shared()->isLaunched()) {
        if (d.renderer()) d.renderer()->reloadAllTextures();
        d.notifications().post(note::kComeToForeground);
        return;
    }
    // Without a drawing backend (a plain JVM) the game still runs: sizes come from the content.
    if (!d.renderer()) {
        static kite::NullRenderer headless;
        d.setRenderer(&headless);
    }
    d.setWindowPixels({static_cast<float>(width), static_cast<float>(height)});
    static AppDelegate* app = new AppDelegate();  // lives for the whole process
    started = true;
    // A refused start (a pack that is not the game's) leaves the folders open to be mended.
    started = app->run();
}

void surfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) {
        kite::warn("surface of %d x %d ignored", width, height);
        return;
    }
    director().setWindowPixels({static_cast<float>(width), static_cast<float>(height)});
}

bool isLaunched() {
    return kite::App::shared() && kite::App::shared()->isLaunched();
}

void paymentSucceeded(std::optional<int> payIndex) {
    answer(note::kPaySucceeded, payIndex);
}
void paymentFailed(std::optional<int> payIndex) {
    answer(note::kPayFailed, payIndex);
}

void frame(double seconds) {
    director().frame(seconds);
}
void touchDown(float x, float y) {
    director().touches().began(director().windowToDesign({x, y}));
}
void touchMove(float x, float y) {
    director().touches().moved(director().windowToDesign({x, y}));
}
void touchUp(float x, float y) {
    director().touches().ended(director().windowToDesign({x, y}));
}
void touchCancel() {
    director().touches().cancelled();
}
void keyBack() {
    director().keys().back();
}
void keyMenu() {
    director().keys().menu();
}

// In the background the GL thread may end for good, and a later thread can be given its id: until
// a thread comes back with the frames, no thread is the main thread and every answer waits.
void pause() {
    kite::MainThreadQueue::shared().setMainThread({});
    if (auto* app = kite::App::shared()) app->onBackground();
}

void resume() {
    kite::MainThreadQueue::shared().setMainThread(std::this_thread::get_id());
    if (auto* app = kite::App::shared()) app->onForeground();
}

}  // namespace game_runtime
