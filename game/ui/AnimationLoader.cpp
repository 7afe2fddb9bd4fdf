/*
 * Builds animations from numbered frames and shares them while a screen's cache is in use. load()
 * searches the cache that inUse points to and calls build() on a miss; without a cache it builds
 * afresh. build() asks the shared frame store and, for LoadImage, falls back to fromImage().
 */
#include "game/ui/AnimationLoader.h"

#include <cstdio>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace animations {
namespace {

// Not owned; the cache's destructor clears it through stopUsing(), so it does not outlive the
// screen's cache.
Cache* inUse = nullptr;

kite::SpriteFrame* fromImage(const char* name) {
    kite::log("NULL");
    kite::Director& d = kite::Director::shared();
    kite::Texture* texture = d.textures().addImage(name);
    if (!texture) return nullptr;
    kite::SpriteFrame* frame = kite::SpriteFrame::createWhole(name, texture);
    d.frames().addFrame(name, frame);
    return frame;
}

kite::Animation* build(const char* prefix, int count, float delay, MissingFrame missing) {
    kite::FrameStore& store = kite::Director::shared().frames();
    std::vector<kite::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d.png", prefix, i);
        kite::SpriteFrame* frame = missing == MissingFrame::Fail ? store.frame(name) : store.findFrame(name);
        if (!frame && missing == MissingFrame::LoadImage) frame = fromImage(name);
        if (!frame) {
            kite::warn("animation %s: frame %s is missing", prefix, name);
            return nullptr;
        }
        frames.push_back(frame);
    }
    return kite::Animation::create(frames, delay);
}

}  // namespace

kite::Animation* load(const char* prefix, int count, float delay, MissingFrame missing) {
    if (!inUse) return build(prefix, count, delay, missing);
    for (const Cache::Entry& e : inUse->entries_)
        if (e.count == count && e.delay == delay && e.prefix == prefix) return e.animation.get();
    inUse->entries_.push_back(
        {prefix, count, delay, kite::RefPtr<kite::Animation>(build(prefix, count, delay, missing))});
    // Growth of entries_ moves the RefPtr, not the animation, so pointers handed out earlier stay
    // good.
    return inUse->entries_.back().animation.get();
}

void Cache::use() {
    inUse = this;
}

void Cache::stopUsing() {
    if (inUse == this) inUse = nullptr;
}

}  // namespace animations
