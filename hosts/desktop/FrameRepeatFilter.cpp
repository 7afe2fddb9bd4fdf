/*
 * Records a frame's calls in frame_ from beginFrame() on, and at endFrame() compares the record
 * with last_, the last frame sent on. Only a record that differs, or one made while invalid_ is
 * set, is replayed to the backend. Calls that change textures go through at once and set invalid_,
 * which only a replay clears.
 */
#include "hosts/desktop/FrameRepeatFilter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

static_assert(sizeof(kite::Vertex) == 20, "vertices compare byte for byte: no padding");

bool FrameRepeatFilter::Frame::sameAs(const Frame& o) const {
    // The sizes are compared before the bytes, so memcmp stays inside both buffers.
    return windowPixels == o.windowPixels && design == o.design && viewport == o.viewport &&
           steps == o.steps && vertices.size() == o.vertices.size() &&
           std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(kite::Vertex)) == 0;
}

// A texture made again may hold other pixels under the same pointer: the next frame goes out.
bool FrameRepeatFilter::loadTexture(kite::Texture& texture) {
    invalid_ = true;
    return backend_.loadTexture(texture);
}

void FrameRepeatFilter::unloadTexture(kite::Texture& texture) {
    invalid_ = true;
    backend_.unloadTexture(texture);
}

bool FrameRepeatFilter::renderText(kite::Texture& texture) {
    invalid_ = true;
    return backend_.renderText(texture);
}

void FrameRepeatFilter::reloadAllTextures() {
    invalid_ = true;
    backend_.reloadAllTextures();
}

void FrameRepeatFilter::beginFrame(kite::Size windowPixels, kite::Rect viewport, kite::Size design) {
    frame_.windowPixels = windowPixels;
    frame_.viewport = viewport;
    frame_.design = design;
    // Clearing keeps the vectors' capacity, so later frames of a like size need no new memory.
    frame_.steps.clear();
    frame_.vertices.clear();
}

void FrameRepeatFilter::drawTriangles(const kite::Texture* texture, const kite::Vertex* vertices, int count) {
    // An empty draw must not be recorded: replay() would take count 0 for a pushed clip and a
    // negative count for a popped one.
    if (count <= 0) return;
    // The step keeps an offset, since the vector may move as it grows: draws of 6 and then 3
    // vertices get first 0 and 6.
    frame_.steps.push_back({texture, static_cast<int>(frame_.vertices.size()), count, {}});
    frame_.vertices.insert(frame_.vertices.end(), vertices, vertices + count);
}

void FrameRepeatFilter::pushClip(const kite::Rect& designRect) {
    frame_.steps.push_back({nullptr, 0, 0, designRect});
}

void FrameRepeatFilter::popClip() {
    frame_.steps.push_back({nullptr, 0, -1, {}});
}

void FrameRepeatFilter::endFrame() {
    if (!invalid_ && frame_.sameAs(last_)) {
        ++framesSkipped_;
        return;
    }
    replay();
    ++framesDrawn_;
    invalid_ = false;
    // The old buffers become the next recording, which beginFrame() empties.
    std::swap(frame_, last_);
}

void FrameRepeatFilter::replay() const {
    backend_.beginFrame(frame_.windowPixels, frame_.viewport, frame_.design);
    for (const Step& s : frame_.steps) {
        if (s.count > 0)
            backend_.drawTriangles(s.texture, frame_.vertices.data() + s.first, s.count);
        else if (s.count == 0)
            backend_.pushClip(s.clip);
        else
            backend_.popClip();
    }
    backend_.endFrame();
}

}  // namespace host
