/*
 * Plays the commands as a small state machine driven by the host's frames. beforeFrame() moves a
 * gesture on, then counts down a wait, then runs commands until run() returns false. A screenshot
 * or dump is parked in capture_ for afterFrame() to carry out, so the host has to make both calls
 * around a frame. A failure is never cleared and ends the script.
 */
#include "hosts/desktop/drive/ScriptRunner.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "hosts/desktop/drive/ScriptLimits.h"

namespace host {

using Kind = ScriptCommand::Kind;

// The target is held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string name, ScriptTarget& target,
                           double frameSeconds)
    : commands_(std::move(commands)), name_(std::move(name)), target_(target), frameSeconds_(frameSeconds) {}

int64_t ScriptRunner::framesFor(double seconds) const {
    // The script reader keeps every duration within an hour; more would overflow the count.
    assert(std::isfinite(seconds) && seconds >= 0 && seconds <= limits::kMaxWaitSeconds);
    // Rounds to the nearest frame: with 1/60 s frames, 0.5 s gives 30 and 0.005 s gives 0.
    return std::llround(seconds / frameSeconds_);
}

void ScriptRunner::beforeFrame() {
    if (failed()) return;
    if (gestureActive_) {
        Gesture& g = gesture_;
        // Counting the step first makes the last move land on g.to: a drag of 4 frames moves at
        // 1/4, 1/2, 3/4 and 1.
        ++g.step;
        if (g.moves) {
            const float t = static_cast<float>(g.step) / static_cast<float>(g.frames);
            target_.touchMove(g.from + (g.to - g.from) * t);
        }
        if (g.step < g.frames) return;
        target_.touchUp(g.to);
        gestureActive_ = false;
    }
    // A wait of 3 counts 2, 1, 0 over the next three calls, and the third goes straight on to the
    // next command.
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    while (next_ < commands_.size() && !failed())
        if (!run(commands_[next_++])) return;
}

bool ScriptRunner::wantsPicture() const {
    return capture_ && capture_->kind == Kind::Screenshot;
}

void ScriptRunner::afterFrame() {
    if (!capture_) return;
    const ScriptCommand& c = *capture_;
    // Cleared before saving, so each capture is tried once; c stays valid because it refers into
    // commands_, which does not change after construction.
    capture_ = nullptr;
    const bool shot = c.kind == Kind::Screenshot;
    if (!(shot ? target_.saveScreenshot(c.text) : target_.saveDump(c.text)))
        fail(c, std::string(shot ? "screenshot" : "dump") + ": cannot write '" + c.text + "'");
}

bool ScriptRunner::run(const ScriptCommand& c) {
    switch (c.kind) {
        case Kind::Wait:
            waitFrames_ = framesFor(c.seconds);
            return waitFrames_ == 0;
        case Kind::Tap:
        case Kind::Drag: {
            target_.touchDown(c.at);
            const bool drag = c.kind == Kind::Drag;
            // A tap is a gesture of one frame without moves. A drag gets at least one frame, or
            // beforeFrame() would divide by zero.
            gesture_ = {c.at, drag ? c.to : c.at, drag ? std::max<int64_t>(1, framesFor(c.seconds)) : 1, 0,
                        drag};
            gestureActive_ = true;
            return false;
        }
        case Kind::Down:
            target_.touchDown(c.at);
            return true;
        case Kind::Move:
            target_.touchMove(c.at);
            return true;
        case Kind::Up:
            target_.touchUp(c.at);
            return true;
        case Kind::KeyBack:
            target_.keyBack();
            return true;
        case Kind::KeyMenu:
            target_.keyMenu();
            return true;
        case Kind::KeyPress:
            target_.gameKey(c.key, true);
            target_.gameKey(c.key, false);
            return true;
        case Kind::KeyDown:
        case Kind::KeyUp:
            target_.gameKey(c.key, c.kind == Kind::KeyDown);
            return true;
        case Kind::Screenshot:
        case Kind::Dump:
            capture_ = &c;
            return false;
        // Looks at the log once, at this moment; a script that expects a later line has to wait
        // first.
        case Kind::ExpectLog:
            if (target_.logContains(c.text)) return true;
            fail(c, "expect-log: no log line so far contains '" + c.text + "'");
            return false;
    }
    return true;
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + why;
}

bool ScriptRunner::done() const {
    // next_ is already past a command that is still playing, so the gesture, wait and capture are
    // tested too.
    return next_ == commands_.size() && !gestureActive_ && waitFrames_ == 0 && !capture_ && !failed();
}

int ScriptRunner::nextLine() const {
    return next_ < commands_.size() ? commands_[next_].line : 0;
}

}  // namespace host
