/*
 * Checks that a renderer wrapper holds back a frame that equals the last one it passed on. Each
 * Scene is sent by draw() as a fixed series of renderer calls, and the Recorder behind the filter
 * turns the calls that reach it into one string per frame. The number of strings shows whether a
 * frame went out, and a second Recorder without a filter shows what it should contain. One test
 * changes a single thing between two frames; the other follows a run of repeats.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "hosts/desktop/FrameRepeatFilter.h"

namespace host {
namespace {

using kite::Rect;
using kite::Size;
using kite::Texture;
using kite::Vertex;

// Writes down every frame the filter lets through, call by call.
class Recorder : public kite::Renderer {
  public:
    // One entry per frame. beginFrame adds it and the later calls append to the last entry, so a
    // drawing call before the first beginFrame would use back() on an empty vector.
    std::vector<std::string> frames;
    // The texture calls leave no trace in frames, so the tests count frames and nothing else.
    bool loadTexture(Texture&) override { return true; }
    void unloadTexture(Texture&) override {}
    Size measureText(const std::string&, float, const std::string&) override { return {}; }
    bool renderText(Texture&) override { return true; }
    void reloadAllTextures() override {}
    // Just three of the values are written down. A test that compares frames by another one, such
    // as a height, has to add it here first.
    void beginFrame(Size w, Rect v, Size d) override {
        frames.push_back("begin " + std::to_string(w.width) + " " + std::to_string(v.origin.x) + " " +
                         std::to_string(d.width));
    }
    // A texture is noted only as present or not, so swapping one for another gives the same text;
    // that case is proved by the number of frames.
    void drawTriangles(const Texture* t, const Vertex* v, int count) override {
        for (int i = 0; i < count; ++i)
            frames.back() += " (" + std::to_string(t != nullptr) + " " + std::to_string(v[i].x) + " " +
                             std::to_string(v[i].color.a) + ")";
    }
    void pushClip(const Rect& r) override { frames.back() += " clip " + std::to_string(r.size.width); }
    void popClip() override { frames.back() += " pop"; }
    void endFrame() override { frames.back() += " end"; }
    bool saveScreenshot(const std::string&) override { return true; }
};

// The parts of a frame that a case can change. The texture comes first so that Scene{pointer} sets
// it and leaves the other defaults.
struct Scene {
    const Texture* texture = nullptr;
    float x = 10, clipWidth = 300, windowWidth = 1067, letterboxX = 0;
    uint8_t alpha = 255;
    bool clipped = true;
};

// Sends two batches with the same vertices, one textured and inside the clip, one plain and
// outside it. The clip is pushed and popped under the same condition, so the calls stay balanced.
void draw(kite::Renderer& r, const Scene& s) {
    r.beginFrame({s.windowWidth, 640}, {s.letterboxX, 0, 1067, 640}, {1067, 640});
    // Only the first vertex takes the scene's alpha, so the opacity case differs by one step in
    // one vertex of each batch.
    const Vertex v[3] = {{s.x, 0, 0, 0, {255, 255, 255, s.alpha}}, {s.x + 5, 0, 1, 0, {}}, {s.x, 5, 0, 1, {}}};
    if (s.clipped) r.pushClip({0, 0, s.clipWidth, 100});
    r.drawTriangles(s.texture, v, 3);
    if (s.clipped) r.popClip();
    r.drawTriangles(nullptr, v, 3);
    r.endFrame();
}

// The change may edit the scene or call the filter. The calls matter because they can alter what
// is on screen while the drawing calls stay identical.
struct Case {
    const char* name;
    std::function<void(Scene&, FrameRepeatFilter&, Texture&)> change;  // between the two frames
    bool drawn;
};

TEST(FrameRepeatFilter, ASecondFrameGoesOutOnlyWhenSomethingDiffers) {
    kite::RefPtr<Texture> texture(Texture::createFromFile("a.png", "/nowhere/a.png", {4, 4}));
    kite::RefPtr<Texture> other(Texture::createFromFile("b.png", "/nowhere/b.png", {4, 4}));
    // After the pool is drained, the two RefPtrs are what keeps the textures alive for the raw
    // pointers in the scenes.
    kite::AutoreleasePool::shared().drain();
    const Case cases[] = {
        {"the same frame", [](Scene&, FrameRepeatFilter&, Texture&) {}, false},
        {"a vertex moved", [](Scene& s, FrameRepeatFilter&, Texture&) { s.x = 11; }, true},
        {"an opacity changed", [](Scene& s, FrameRepeatFilter&, Texture&) { s.alpha = 254; }, true},
        {"another texture", [&](Scene& s, FrameRepeatFilter&, Texture&) { s.texture = other.get(); }, true},
        {"a wider clip", [](Scene& s, FrameRepeatFilter&, Texture&) { s.clipWidth = 301; }, true},
        {"no clip", [](Scene& s, FrameRepeatFilter&, Texture&) { s.clipped = false; }, true},
        {"a wider window", [](Scene& s, FrameRepeatFilter&, Texture&) { s.windowWidth = 1280; }, true},
        {"a moved letterbox", [](Scene& s, FrameRepeatFilter&, Texture&) { s.letterboxX = 100; }, true},
        {"the picture was lost", [](Scene&, FrameRepeatFilter& f, Texture&) { f.invalidate(); }, true},
        {"a texture was loaded", [](Scene&, FrameRepeatFilter& f, Texture& t) { f.loadTexture(t); }, true},
        {"a text was drawn again", [](Scene&, FrameRepeatFilter& f, Texture& t) { f.renderText(t); }, true},
        {"a texture was freed", [](Scene&, FrameRepeatFilter& f, Texture& t) { f.unloadTexture(t); }, true},
        {"the textures were remade", [](Scene&, FrameRepeatFilter& f, Texture&) { f.reloadAllTextures(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder backend;
        FrameRepeatFilter filter(backend);
        Scene scene{texture.get()};
        draw(filter, scene);
        ASSERT_EQ(backend.frames.size(), 1u) << "the first frame always goes out";
        // Runs between the frames, once the filter has a first frame to compare with.
        c.change(scene, filter, *texture);
        draw(filter, scene);
        EXPECT_EQ(backend.frames.size(), c.drawn ? 2u : 1u);
        // Each frame counts as either drawn or skipped, so the sum is 2 whatever the case expects.
        EXPECT_EQ(filter.framesDrawn() + filter.framesSkipped(), 2);
        // What goes out is the frame as it was drawn, call for call.
        Recorder direct;
        // If the second frame was held back, the scene has not changed, so the first frame must
        // still match this one.
        draw(direct, scene);
        EXPECT_EQ(backend.frames.back(), direct.frames.back());
    }
}

TEST(FrameRepeatFilter, AFrameLeftOutIsComparedWithTheLastOneDrawn) {
    Recorder backend;
    FrameRepeatFilter filter(backend);
    Scene a, b;
    b.x = 20;
    // Frames 1, 3 and 5 go out and 2, 4 and 6 are left out. The fifth equals the first, but the
    // last one drawn is b, so it has to go out again.
    for (const Scene& s : {a, a, b, b, a, a}) draw(filter, s);
    EXPECT_EQ(backend.frames.size(), 3u);
    EXPECT_EQ(filter.framesSkipped(), 3);
}

}  // namespace
}  // namespace host
