#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/desktop/drive/InputScript.h"

namespace host {

// What a script acts on: the game's input, its pictures and its log.
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    virtual void touchDown(kite::Vec2 at) = 0;
    virtual void touchMove(kite::Vec2 at) = 0;
    virtual void touchUp(kite::Vec2 at) = 0;
    virtual void keyBack() = 0;
    virtual void keyMenu() = 0;
    virtual void gameKey(GameKey key, bool down) = 0;
    // Save the frame just drawn / the running scene tree; false when the file cannot be written.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual bool saveDump(const std::string& path) = 0;
    virtual bool logContains(std::string_view text) = 0;
};

// Plays a script on the host's fixed frames. The host calls beforeFrame() before every frame and
// afterFrame() once it is drawn. Commands run in order at a frame boundary until one needs time:
// a wait lasts its frames, a tap holds the finger down for one frame, a drag spreads its moves
// over its frames, and screenshot and dump wait for the next frame to be drawn.
class ScriptRunner {
  public:
    ScriptRunner(std::vector<ScriptCommand> commands, std::string name, ScriptTarget& target,
                 double frameSeconds);

    void beforeFrame();
    void afterFrame();
    // The frame about to run is one a screenshot command waits for.
    bool wantsPicture() const;

    // Every command has run (and the run has not failed).
    bool done() const;
    bool failed() const { return !failure_.empty(); }
    // "NAME:LINE: what went wrong".
    const std::string& failure() const { return failure_; }
    // The line of the next command to run, 0 when none is left.
    int nextLine() const;

  private:
    // A finger held down, moving from `from` to `to` over `frames` frames, lifted at the end.
    struct Gesture {
        kite::Vec2 from, to;
        int64_t frames = 0, step = 0;
        bool moves = false;
    };

    int64_t framesFor(double seconds) const;
    // Runs one command; false when it needs the next frame before the script goes on.
    bool run(const ScriptCommand& c);
    void fail(const ScriptCommand& c, const std::string& why);

    std::vector<ScriptCommand> commands_;
    std::string name_;
    ScriptTarget& target_;
    double frameSeconds_;
    size_t next_ = 0;
    int64_t waitFrames_ = 0;
    bool gestureActive_ = false;
    Gesture gesture_;
    const ScriptCommand* capture_ = nullptr;  // the screenshot or dump waiting for its frame
    std::string failure_;
};

}  // namespace host
