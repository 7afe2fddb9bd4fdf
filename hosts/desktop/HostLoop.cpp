/*
 * Runs the game one fixed step at a time. Each pass of run() takes in window events, stop requests
 * and the script's commands, runs one Director frame, moves the virtual clock on by the same step,
 * tests whether to end and then waits until the next frame is due. Mouse events become touches in
 * design coordinates, while keys and controllers feed the Director's back and menu, the arrow
 * handler or the battle's key target. Closing the window, a signal and a quit request all end the
 * run through close().
 */
#include "hosts/desktop/HostLoop.h"
#include "hosts/desktop/drive/SdlGameKeys.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "hosts/desktop/Cli.h"
#include "hosts/desktop/FrameStats.h"
#include "hosts/desktop/Screen.h"
#include "hosts/desktop/StopSignals.h"
#include "hosts/desktop/VirtualClock.h"
#include "hosts/desktop/drive/ScriptRunner.h"

namespace host {
namespace {

// A run that falls further behind real time than this stops trying to catch up.
constexpr double kMaxLag = 0.25;
// After its last command a script's run goes on for a second of game time.
constexpr int64_t kScriptTailFrames = 60;

// The steady clock does not jump when the system's time is set. Its origin is arbitrary, so only
// differences between two readings mean anything.
double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

kite::Vec2 mouseToPixels(kite::Vec2 mouse, kite::Size windowSize, kite::Size outputPixels) {
    // A window without a size would mean dividing by zero, so the position comes back unchanged.
    if (windowSize.width <= 0 || windowSize.height <= 0) return mouse;
    // In an 800 by 600 window with an output of 1600 by 1200 pixels, the mouse at (100, 50) gives
    // (200, 100).
    return {mouse.x * outputPixels.width / windowSize.width,
            mouse.y * outputPixels.height / windowSize.height};
}

// Controllers are started only for a window run, and a failure is only logged: the keyboard and
// mouse work without them.
HostLoop::HostLoop(Settings settings, Screen& screen, VirtualClock& clock)
    : settings_(settings), screen_(screen), clock_(clock) {
    // Controllers plugged in already are announced as added by the first events.
    if (settings_.window && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        kite::log("host: no controllers: %s", SDL_GetError());
}

int HostLoop::run() {
    kite::Director& director = kite::Director::shared();
    int64_t tail = 0;
    paceOrigin_ = realSeconds();
    paceFrom_ = 0;
    while (running_) {
        if (settings_.window) pollEvents();
        if (const int signal = stop_signals::caught()) {
            kite::warn("host: signal %d: ending the run", signal);
            close();
        }
        // The exchange reads and clears the flag in one atomic step, so a request from another
        // thread cannot be lost between the two.
        if (quitRequested_.exchange(false)) close();
        // Any of the checks above may have closed the run; no further frame is played once the app
        // is in the background.
        if (!running_) break;
        if (script_) {
            script_->beforeFrame();
            if (script_->failed()) break;
            // The frame in which the script finishes counts as the first of the tail.
            if (script_->done()) ++tail;
        }
        // A timed frame is its input (the bot's too, so the figure errs high), update and drawing.
        const double frameStart = realSeconds();
        if (keys_) keys_->beforeFrame(kFrameSeconds);
        // Software drawing is the slow part of a headless run: draw only the frames a script shoots,
        // or all of them when they are timed.
        director.frame(kFrameSeconds, settings_.window || stats_ || (script_ && script_->wantsPicture()));
        if (stats_) {
            stats_->frameTook(realSeconds() - frameStart);
            stats_->watchScreen();
        }
        // The clock moves only after the frame, so during the update it still shows the time at
        // which the frame began.
        clock_.advance(kFrameSeconds);
        ++frames_;
        if (script_) {
            script_->afterFrame();
            if (script_->failed()) break;
        }
        // A frame limit replaces the script's tail as the end: with a limit of 600 the run goes on
        // to frame 600 even if the script was done at frame 100. With neither a limit nor a
        // script, tail stays 0 and this never ends the run.
        if (settings_.frameLimit ? frames_ >= *settings_.frameLimit : tail >= kScriptTailFrames) break;
        pace();
    }
    // A signal during the last frame still asked the process to stop: the caller must know.
    if (const int signal = stop_signals::caught()) return stop_signals::exitStatus(signal);
    // A signal's status, returned above, takes precedence over a script's failure.
    if (script_ && script_->failed()) return 1;
    if (script_ && !script_->done() && script_->nextLine() > 0)
        kite::warn("script: the run ended after %lld frames with line %d still to play",
                   static_cast<long long>(frames_), script_->nextLine());
    // A script cut short by the end of the run is only warned about, so the status is still 0.
    return 0;
}

void HostLoop::pace() {
    const bool realTime = settings_.window || settings_.speed;
    if (!realTime) return;
    const double speed = settings_.speed.value_or(1.0);
    // The due time is counted from a fixed origin, not from the last sleep, so oversleeping does
    // not add up. At speed 2, 120 frames after the origin are due 120 / 60 / 2 = 1 second after
    // it.
    const double due = paceOrigin_ + static_cast<double>(frames_ - paceFrom_) * kFrameSeconds / speed;
    const double now = realSeconds();
    // A lag of up to kMaxLag takes neither branch: the next frames run without sleeping until they
    // have caught up.
    if (now < due) {
        std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    } else if (now - due > kMaxLag) {
        // A stall (a breakpoint, a slow machine): carry on from now rather than rush.
        paceOrigin_ = now;
        // Both halves of the origin must move together, or the frames before the stall would be
        // counted again in the next due time.
        paceFrom_ = frames_;
    }
}

void HostLoop::close() {
    if (kite::App* app = kite::App::shared()) app->onBackground();
    running_ = false;
}

// Window coordinates first become output pixels, which the Director then maps to the game's design
// coordinates.
kite::Vec2 HostLoop::designPoint(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(screen_.window(), &w, &h);
    const kite::Vec2 pixel =
        mouseToPixels({static_cast<float>(x), static_cast<float>(y)},
                      {static_cast<float>(w), static_cast<float>(h)}, screen_.outputSize());
    return kite::Director::shared().windowToDesign(pixel);
}

// Empties the event queue, but stops at an event that closes the run.
void HostLoop::pollEvents() {
    SDL_Event event;
    while (running_ && SDL_PollEvent(&event)) handle(event);
}

void HostLoop::handle(const SDL_Event& event) {
    kite::Director& director = kite::Director::shared();
    kite::App* app = kite::App::shared();
    switch (event.type) {
        case SDL_QUIT:
            close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The size comes from the screen, not from the event, whose figures are window
                // coordinates and can be smaller than the output in pixels.
                director.setWindowPixels(screen_.outputSize());
                screen_.exposed();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                screen_.exposed();
            } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                if (app) app->onBackground();
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                // SDL also sends this event when a maximised window goes back to its normal size.
                // The flag lets onForeground() through only after a minimise.
                minimised_ = false;
                if (app) app->onForeground();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                releaseDirections();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The left button plays a single finger: fingerDown_ pairs each began with one ended,
            // and motion without the button is no touch.
            if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                director.touches().began(designPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) director.touches().moved(designPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                director.touches().ended(designPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            handleController(event);
            break;
        default:
            break;
    }
}

void HostLoop::handleKey(const SDL_Event& event) {
    // The system's key repeat is dropped, so a held key counts as one press.
    if (event.key.repeat) return;
    kite::Director& director = kite::Director::shared();
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    // The order of the branches sets who gets a key. Back and menu come first and act on the press
    // alone, so their keys never reach the arrow handler or the battle.
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        if (down) director.keys().back();
    } else if (key == SDLK_F1 || key == SDLK_m || key == SDLK_MENU) {
        if (down) director.keys().menu();
    } else if (arrows_) {
        // While an arrow handler is set it takes this branch for all remaining keys, so the
        // battle's target gets none from the keyboard.
        if (!down) return;
        if (key == SDLK_LEFT) arrows_(ArrowKey::Left);
        if (key == SDLK_RIGHT) arrows_(ArrowKey::Right);
        if (key == SDLK_UP) arrows_(ArrowKey::Up);
        if (key == SDLK_DOWN) arrows_(ArrowKey::Down);
    } else if (keys_) {
        // The battle needs presses and releases alike, to know what is held. Keys without a battle
        // meaning are dropped.
        if (const std::optional<GameKey> k = gameKeyOfKeycode(key)) keys_->key(*k, down);
    }
}

void HostLoop::handleController(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is its index; every later event names its instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // The map owns the controller from here on, and erasing its entry closes it.
                controllers_[id].reset(c);
                const char* name = SDL_GameControllerName(c);
                kite::log("host: controller %s", name ? name : "(no name)");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The directions are let go only if the controller was one opened here.
            if (controllers_.erase(event.cdevice.which) > 0) releaseDirections();
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Controllers are opened and closed even without a key target; only their input is
            // ignored.
            if (!keys_) break;
            // The flag names the axis, false for horizontal and true for vertical, and the value
            // is passed on as SDL gives it.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) keys_->stickAxis(false, event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) keys_->stickAxis(true, event.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!keys_) break;
            if (const std::optional<GameKey> k = gameKeyOfButton(event.cbutton.button))
                keys_->key(*k, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void HostLoop::releaseDirections() {
    if (!keys_) return;
    // Directions come from both keys and the stick, so the keys are released and the stick is then
    // centred on both axes.
    for (GameKey k : {GameKey::Left, GameKey::Right, GameKey::Up, GameKey::Down}) keys_->key(k, false);
    keys_->stickAxis(false, 0);
    keys_->stickAxis(true, 0);
}

void HostLoop::CloseController::operator()(_SDL_GameController* c) const {
    SDL_GameControllerClose(c);
}

}  // namespace host
