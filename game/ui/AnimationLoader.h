#pragma once
#include <string>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/base/RefCounted.h"

namespace animations {

enum class MissingFrame {
    Fail,       // every frame must be in a loaded atlas
    LoadImage,  // a frame missing from the atlases is loaded from the image file of that name
};

// The animation of frames prefix0.png … prefix(count−1).png at delay seconds each; nullptr when
// a frame cannot be had. While a cache is in use, each animation is built once and shared.
kite::Animation* load(const char* prefix, int count, float delay, MissingFrame missing);

// The animations a screen builds again and again (a battle's hit flashes, shots and blasts). The
// screen owns it and puts it in use for its lifetime, so the frames it holds are let go with the
// screen and their textures can be dropped.
class Cache {
  public:
    ~Cache() { stopUsing(); }
    void use();
    // Only the cache in use is put out of use: a newer screen's cache stays.
    void stopUsing();
    size_t size() const { return entries_.size(); }

  private:
    friend kite::Animation* load(const char*, int, float, MissingFrame);
    struct Entry {
        std::string prefix;
        int count;
        float delay;
        kite::RefPtr<kite::Animation> animation;  // null: a frame was missing, logged once
    };
    std::vector<Entry> entries_;
};

}  // namespace animations
