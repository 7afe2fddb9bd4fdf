#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/action/ActionRunner.h"
#include "engine/assets/ContentFiles.h"
#include "engine/assets/FrameStore.h"
#include "engine/assets/TextureStore.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"
#include "engine/core/KeyRouter.h"
#include "engine/core/NotificationHub.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchRouter.h"
#include "engine/store/KeyValueStore.h"

namespace kite {

class Audio;
class Renderer;
class Scene;

// Runs the scenes and owns the engine's services. One per process; the host drives frame().
class Director {
  public:
    static Director& shared();

    Scheduler& scheduler() { return scheduler_; }
    ActionRunner& actions() { return actions_; }
    TouchRouter& touches() { return touches_; }
    KeyRouter& keys() { return keys_; }
    NotificationHub& notifications() { return notifications_; }
    ContentFiles& files() { return files_; }
    TextureStore& textures() { return textures_; }
    FrameStore& frames() { return frames_; }

    Renderer* renderer() const { return renderer_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }  // not owned
    Audio& audio() const { return *audio_; }
    void setAudio(Audio* audio);  // not owned; nullptr = silent
    // The persistent store; nullptr until opened.
    KeyValueStore* store() const { return store_.get(); }
    // keep: which rows of a damaged store go into the fresh one (KeyValueStore::open).
    bool openStore(const std::string& path, const KeyValueStore::RowCheck& keep = {});
    void closeStore();

    // The output and the design area shown whole inside it (letterboxed).
    void setWindowPixels(Size pixels) { window_ = pixels; }
    Size windowPixels() const { return window_; }
    // An empty design would divide every point by zero: it is refused with a log line.
    void setDesignResolution(Size design);
    Size designSize() const { return design_; }
    Size winSize() const { return design_; }  // what the game lays out against
    Rect viewport() const;                    // in window pixels, origin top left
    // A window pixel (origin top left) to the design point under it (origin bottom left).
    Vec2 windowToDesign(Vec2 pixel) const;

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds: main-thread work, actions, schedules, the transition, drawing, and
    // the autorelease pool. Does nothing while the frame loop is stopped. A headless run that wants
    // no picture of this frame passes draw = false. A dt that is NaN, infinite or negative moves
    // no clock (one log line); the frame still delivers, draws and drains.
    void frame(double dt, bool draw = true);
    uint64_t frameCount() const { return frameCount_; }
    void drawScene();

    // The first scene, shown at once.
    void start(Scene* scene);
    // Cross-fades to the scene. The new scene enters at the start; the old one exits at the end,
    // then the new one hears onEntryDone. Asked during a transition, it runs after it (last wins).
    void replace(Scene* scene, float seconds);
    Scene* runningScene() const { return running_.get(); }
    bool isInTransition() const { return static_cast<bool>(outgoing_); }
    float transitionProgress() const;

    // Ends the running scene and empties every service (tests start from here).
    void reset();

  private:
    Director();
    ~Director();
    void beginTransition(Scene* scene, float seconds);
    void finishTransition();
    void swapScenes(Scene* scene);

    Scheduler scheduler_;
    ActionRunner actions_;
    TouchRouter touches_;
    KeyRouter keys_;
    NotificationHub notifications_;
    ContentFiles files_;
    Renderer* renderer_ = nullptr;
    TextureStore textures_;
    FrameStore frames_;
    Audio* audio_;
    std::unique_ptr<KeyValueStore> store_;

    Size window_{1067, 640}, design_{1067, 640};
    bool animating_ = true;
    uint64_t frameCount_ = 0;

    RefPtr<Scene> running_, outgoing_, pending_;
    float transitionLength_ = 0, transitionElapsed_ = 0, pendingSeconds_ = 0;
};

}  // namespace kite
