#pragma once
#include <GLES2/gl2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextRaster.h"
#include "engine/render/gles/GlProgram.h"
#include "engine/render/gles/PictureDecoder.h"

namespace kite {

// The OpenGL ES 2.0 backend. It draws in whatever context is current on the calling thread and
// owns no context itself: a phone's GL thread, a desktop window or an offscreen EGL context.
// It draws the SDL backend's picture: a vertex colour multiplies the texel and its alpha is the
// opacity, texels are sampled nearest, v = 0 is the top row of a picture, text is white for its
// node's colour to tint. Texels and vertex colours go to GL multiplied by their alpha, and blend
// as such: the same sums as the SDL backend's straight alpha, with one product fewer per pixel.
//
// A frame's triangles are gathered into batches, a new one wherever the texture, the clip or the
// way they are drawn changes (blended or opaque, tinted or white), and sent to GL at the end of
// the frame in one vertex upload.
//
// A picture file is decoded on a worker thread from the moment its texture is loaded, and goes to GL
// when it is first drawn: a screen's atlases decode side by side while the screen is built.
class GlesRenderer : public Renderer {
  public:
    struct Options {
        // Draw each frame into a texture of our own and copy it to the output, so the last frame can
        // be read back after the output was presented (a window's back buffer cannot).
        bool keepFrame = false;
        // A frame exactly like the last one is neither drawn nor presented again (a window whose
        // picture the system keeps); invalidate() forces the next one out.
        bool skipUnchanged = false;
        // Called at the end of every frame that was drawn (a window swaps its buffers here).
        std::function<void()> present;
        // Pictures go to GL blue first where the driver takes them so; false keeps them red first,
        // as on a driver that does not.
        bool blueFirstWhereTaken = true;
        // What lays out and draws texts; without one every text is empty.
        std::unique_ptr<TextRaster> text;
    };

    // Null (with one log line) when there is no current context or its shaders do not build.
    static std::unique_ptr<GlesRenderer> create(Options options);
    ~GlesRenderer() override;

    // The context this renderer drew in is gone and a new one is current: the shaders, the buffers
    // and every texture are made again from their sources, under their old ids. No GL name of the
    // lost context is used or deleted.
    void restoreContext();
    // The output lost its picture (a window was uncovered, resized): the next frame is drawn.
    void invalidate() { invalid_ = true; }

    size_t textureCount() const { return textures_.size(); }
    // Frames sent to GL, and frames left out because nothing had changed.
    int64_t framesDrawn() const { return framesDrawn_; }
    int64_t framesSkipped() const { return framesSkipped_; }
    // What the driver says it is ("llvmpipe", "Mali-G78"...).
    const std::string& driverName() const { return driver_; }

    int maxTextureSize() const override { return maxTextureSize_; }
    TexelOrder texelOrder() const { return texels_; }
    bool loadTexture(Texture& texture) override;
    void unloadTexture(Texture& texture) override;
    Size measureText(const std::string& font, float fontSize, const std::string& text) override;
    bool renderText(Texture& texture) override;
    // Also the entry point's answer to a lost context: when the shaders are no longer in the
    // current context, this is restoreContext().
    void reloadAllTextures() override;
    void beginFrame(Size windowPixels, Rect viewport, Size design) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;

  private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;  // output pixels, origin top left
        bool operator==(const PixelRect&) const = default;
    };
    struct Entry {
        GLuint name;  // 0 when the texture has no pixels (empty text, a file that failed to decode)
        bool opaque;  // every texel's alpha is full
        Texture* texture;
        std::shared_ptr<const std::atomic<bool>> alive;
        std::future<DecodedPicture> decoding;  // a file's pixels on their way; valid until they are in GL
    };
    struct Batch {
        GLuint texture = 0;  // 0: flat colour
        PixelRect clip;
        int first = 0, count = 0;
        bool blend = true;  // false: every pixel drawn is opaque
        bool tint = true;   // false: the vertex colours are all white and opaque
        bool operator==(const Batch&) const = default;
    };
    // Everything that decides the pixels of a frame apart from the textures' contents.
    struct Frame {
        int width = 0, height = 0;
        PixelRect viewport;
        float transform[4] = {1, 1, 0, 0};
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;
        bool sameAs(const Frame& other) const;
    };

    explicit GlesRenderer(Options options) : options_(std::move(options)) {}
    bool makeDeviceObjects();
    void forgetDeviceObjects();
    // A text's pixels into a new GL texture; 0 for an empty text. False when it cannot be drawn.
    bool buildText(Texture& texture, GLuint& out, bool& opaque, bool reportMissingGlyphs);
    // The texture's entry, made or found, with no GL texture of its own (any old one is deleted).
    Entry& entryFor(Texture& texture);
    // The entry's pixels made again from its source: a text at once, a file on a worker.
    void remake(Entry& entry);
    // Starts decoding the entry's file on a worker; its pixels go to GL when it is first drawn.
    void startDecoding(Entry& entry);
    // Waits for the entry's decoded pixels, if any are on their way, and hands them to GL.
    void finishDecoding(Entry& entry);
    void dropDeadTextures();
    void ensureFrameTarget(int width, int height);
    void submit();
    // The first batch of the frame whose pixels can show: the later ones may paint over all before.
    size_t firstShownBatch() const;
    void copyFrameToOutput();
    PixelRect toPixels(const Rect& designRect) const;

    Options options_;
    GlProgram textured_, plain_, flat_;
    GLuint vertexBuffer_ = 0;
    GLuint frameTexture_ = 0, frameBuffer_ = 0;  // keepFrame only
    int frameTargetWidth_ = 0, frameTargetHeight_ = 0;
    int maxTextureSize_ = kDefaultMaxTextureSize;
    TexelOrder texels_ = TexelOrder::Rgba;  // chosen with the first context, kept for the next
    std::string driver_;
    std::unordered_map<uint32_t, Entry> textures_;
    uint32_t nextId_ = 1;

    bool inFrame_ = false, haveFrame_ = false, invalid_ = true;
    float scaleX_ = 1, scaleY_ = 1, originX_ = 0, originY_ = 0;
    std::vector<PixelRect> clips_;  // the first is the viewport
    Frame frame_, last_;
    int64_t framesDrawn_ = 0, framesSkipped_ = 0;
};

}  // namespace kite
