/*
 * Drives the game one frame at a time and decides which scene runs. Each frame() delivers queued
 * work, advances the actions, the schedules and any cross-fade by one shared step, then draws and
 * drains the autorelease pool. During a cross-fade running_ is already the new scene, outgoing_
 * holds the old one, and pending_ keeps the latest scene asked for meanwhile. Scene changes go
 * through replace(), which swaps at once, starts a fade or queues.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace kite {
namespace {
// Stands in when no audio is set, so audio() can dereference audio_ without a check.
SilentAudio silentAudio;
}

Director::Director() : textures_(files_, renderer_), frames_(files_, textures_), audio_(&silentAudio) {}
Director::~Director() = default;

Director& Director::shared() {
    static auto* director = new Director();  // lives until the process ends
    return *director;
}

void Director::setDesignResolution(Size design) {
    // Written as a negated test so that a NaN size is refused too.
    if (!(design.width > 0 && design.height > 0)) {
        warn("Director::setDesignResolution: %g x %g has no area, ignored", design.width, design.height);
        return;
    }
    design_ = design;
}

void Director::setAudio(Audio* audio) {
    audio_ = audio ? audio : &silentAudio;
}

// The old store is closed even if the new one fails to open; store() is then nullptr.
bool Director::openStore(const std::string& path, const KeyValueStore::RowCheck& keep) {
    store_.reset();  // it owns its folder until it closes
    store_ = KeyValueStore::open(path, keep);
    return static_cast<bool>(store_);
}

void Director::closeStore() {
    store_.reset();
}

Rect Director::viewport() const {
    // The smaller ratio makes the whole design fit. A 1267 x 640 window with a 1067 x 640 design
    // gives scale 1 and bars 100 pixels wide left and right.
    float scale = std::min(window_.width / design_.width, window_.height / design_.height);
    float w = design_.width * scale, h = design_.height * scale;
    return {(window_.width - w) / 2, (window_.height - h) / 2, w, h};
}

Vec2 Director::windowToDesign(Vec2 pixel) const {
    Rect vp = viewport();
    float scale = vp.size.width / design_.width;
    return {(pixel.x - vp.origin.x) / scale, design_.height - (pixel.y - vp.origin.y) / scale};
}

void Director::frame(double dt, bool draw) {
    if (!animating_) return;
    MainThreadQueue::shared().drain();
    if (Scheduler::isUsableStep(dt)) {
        // The fade uses the capped step as well: after a 2 s stall it moves on by 0.25 s.
        double step = std::min(dt, Scheduler::kMaxCatchUp);
        actions_.update(static_cast<float>(step));
        scheduler_.tick(step);
        if (outgoing_) {
            transitionElapsed_ += static_cast<float>(step);
            if (transitionElapsed_ >= transitionLength_) finishTransition();
        }
    } else {
        warn("Director: ignored a frame time of %g s", dt);
    }
    if (draw) drawScene();
    ++frameCount_;
    AutoreleasePool::shared().drain();
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame(window_, viewport(), design_);
    if (running_) {
        DrawContext ctx{*renderer_, 1.f};
        running_->visit(ctx, Affine{});
        if (outgoing_) {
            // The old scene fades out over the new one.
            DrawContext fading{*renderer_, 1.f - transitionProgress()};
            outgoing_->visit(fading, Affine{});
        }
    }
    renderer_->endFrame();
}

float Director::transitionProgress() const {
    // Also keeps a zero length out of the division below.
    if (!outgoing_ || transitionLength_ <= 0) return 1.f;
    return std::min(1.f, transitionElapsed_ / transitionLength_);
}

void Director::start(Scene* scene) {
    if (refuseNull(scene, "Director::start")) return;
    if (running_) {
        replace(scene, 0);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEntryDone();
}

void Director::replace(Scene* scene, float seconds) {
    if (!scene) {
        warn("Director: no scene to replace with");
        return;
    }
    if (outgoing_) {
        pending_ = scene;
        pendingSeconds_ = seconds;
        return;
    }
    if (!running_) {
        start(scene);
        return;
    }
    if (seconds <= 0) {
        swapScenes(scene);
        return;
    }
    beginTransition(scene, seconds);
}

void Director::swapScenes(Scene* scene) {
    // Keeps the old scene alive until the new one has entered, since assigning running_ drops its
    // reference.
    RefPtr<Scene> old = running_;
    old->onExit();
    old->cleanup();
    running_ = scene;
    scene->onEnter();
    scene->onEntryDone();
}

void Director::beginTransition(Scene* scene, float seconds) {
    outgoing_ = running_;
    running_ = scene;
    transitionLength_ = seconds;
    transitionElapsed_ = 0;
    // Touches stay off until finishTransition(), and onEntryDone waits for it too.
    touches_.setEnabled(false);
    scene->onEnter();
}

void Director::finishTransition() {
    // Emptied before the hooks run, so a replace() called from one of them acts at once instead of
    // queueing.
    RefPtr<Scene> old = std::move(outgoing_);
    outgoing_ = RefPtr<Scene>();
    old->onExit();
    old->cleanup();
    old = RefPtr<Scene>();
    touches_.setEnabled(true);
    running_->onEntryDone();
    if (pending_) {
        // The local reference keeps the scene alive while replace() works on a bare pointer, and
        // leaves pending_ free for a new request.
        RefPtr<Scene> next = std::move(pending_);
        pending_ = RefPtr<Scene>();
        replace(next.get(), pendingSeconds_);
    }
}

void Director::reset() {
    if (outgoing_) {
        outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_ = RefPtr<Scene>();
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_ = RefPtr<Scene>();
    }
    pending_ = RefPtr<Scene>();
    // Scenes have exited by now, while the services they may call in onExit and cleanup were still
    // filled.
    AutoreleasePool::shared().drain();
    actions_.clear();
    scheduler_.clear();
    touches_.clear();
    keys_.clear();
    notifications_.clear();
    MainThreadQueue::shared().clear();
    frames_.removeAll();
    textures_.removeAll();
    AutoreleasePool::shared().drain();
    store_.reset();
    window_ = design_ = {1067, 640};
    animating_ = true;
    frameCount_ = 0;
    audio_ = &silentAudio;
}

}  // namespace kite
