#pragma once

namespace kite {
class Animation;
}

namespace animations {

enum class MissingFrame {
    Fail,       // every frame must be in a loaded atlas
    LoadImage,  // a frame missing from the atlases is loaded from the image file of that name
};

// The animation of frames prefix0.png … prefix(count−1).png at delay seconds each; nullptr when
// a frame cannot be had.
kite::Animation* load(const char* prefix, int count, float delay, MissingFrame missing);

}  // namespace animations
