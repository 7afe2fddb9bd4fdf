#include "engine/render/gles/GlesRenderer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/assets/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/render/OpaqueCover.h"
#include "engine/render/gles/PngWriter.h"

namespace kite {
namespace {

static_assert(sizeof(Vertex) == 20, "vertices go to GL as they are: two floats, two floats, four bytes");

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColour;
uniform vec4 uTransform;
varying vec2 vTexCoord;
varying vec4 vColour;
void main() {
    gl_Position = vec4(aPosition * uTransform.xy + uTransform.zw, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColour = aColour;
}
)";
// Full precision where the driver has it: a software rasteriser pays for rounding every lower
// precision value through half floats (a texel fetched through a default, low precision sampler
// above all), and texture coordinates into a large atlas need more than half a float's bits.
#define KITE_FRAGMENT_PRECISION           \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "precision highp sampler2D;\n"        \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"
constexpr const char* kTexturedShader = KITE_FRAGMENT_PRECISION R"(
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColour;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColour;
}
)";
// The same for llvmpipe with blue-first textures: its 8-bit fast path blends a tinted,
// half-transparent texel into the wrong colour, and takes no shader that may discard. None is
// ever discarded (no alpha is below zero), and the test costs little; a GPU never needs it.
constexpr const char* kTexturedShaderOffFastPath = KITE_FRAGMENT_PRECISION R"(
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColour;
void main() {
    if (vColour.a < 0.0) discard;
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColour;
}
)";
// For triangles whose colour is white and opaque, the most common sprite: one product fewer.
constexpr const char* kPlainShader = KITE_FRAGMENT_PRECISION R"(
uniform sampler2D uTexture;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord);
}
)";
constexpr const char* kFlatShader = KITE_FRAGMENT_PRECISION R"(
varying vec4 vColour;
void main() {
    gl_FragColor = vColour;
}
)";
#undef KITE_FRAGMENT_PRECISION

int px(float v) {
    return static_cast<int>(std::lround(v));
}

// The GL side blends colours that already carry their opacity (texels and vertex colours): one
// product fewer for every pixel of a software rasteriser, and the blend a compositor would use.
Rgba premultiplied(Rgba c) {
    return {timesAlpha(c.r, c.a), timesAlpha(c.g, c.a), timesAlpha(c.b, c.a), c.a};
}

GLuint newTexture(int width, int height, const void* texels, TexelOrder order) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Nearest, as the software rasteriser samples: turned and upright sprites look alike, and an
    // atlas frame never shows its neighbour's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Pictures of any size: GL ES 2 allows them only clamped and without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = order == TexelOrder::Bgra ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 texels);
    return name;
}

void setVertexLayout() {
    const auto* base = static_cast<const char*>(nullptr);
    glVertexAttribPointer(GlProgram::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
    glVertexAttribPointer(GlProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + 8);
    glVertexAttribPointer(GlProgram::kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + 16);
    for (GLuint a : {GlProgram::kPosition, GlProgram::kTexCoord, GlProgram::kColour})
        glEnableVertexAttribArray(a);
}

}  // namespace

bool GlesRenderer::Frame::sameAs(const Frame& o) const {
    return width == o.width && height == o.height && viewport == o.viewport &&
           std::equal(std::begin(transform), std::end(transform), std::begin(o.transform)) &&
           batches == o.batches && vertices.size() == o.vertices.size() &&
           std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0;
}

std::unique_ptr<GlesRenderer> GlesRenderer::create(Options options) {
    if (!glGetString(GL_VERSION)) {
        warn("render: no GL context is current, so there is nothing to draw with");
        return nullptr;
    }
    std::unique_ptr<GlesRenderer> r(new GlesRenderer(std::move(options)));
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (r->options_.blueFirstWhereTaken && extensions &&
        std::strstr(extensions, "GL_EXT_texture_format_BGRA8888"))
        r->texels_ = TexelOrder::Bgra;
    if (!r->makeDeviceObjects()) return nullptr;
    if (!r->options_.text) warn("render: no text raster was given, so every text draws empty");
    return r;
}

GlesRenderer::~GlesRenderer() {
    // Textures outlive us; they must not keep ids that point into a table that is gone.
    for (auto& [id, e] : textures_) {
        if (e.name) glDeleteTextures(1, &e.name);
        if (*e.alive) e.texture->backendId = 0;
    }
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
}

bool GlesRenderer::makeDeviceObjects() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    driver_ = name ? name : "";
    // Our own frame texture is red first, which the fast path never draws into.
    const bool offFastPath =
        texels_ == TexelOrder::Bgra && !options_.keepFrame && driver_.starts_with("llvmpipe");
    if (!textured_.build(kVertexShader, offFastPath ? kTexturedShaderOffFastPath : kTexturedShader) ||
        !plain_.build(kVertexShader, kPlainShader) || !flat_.build(kVertexShader, kFlatShader))
        return false;
    glGenBuffers(1, &vertexBuffer_);
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    maxTextureSize_ = limit > 0 ? limit : kDefaultMaxTextureSize;
    return true;
}

void GlesRenderer::forgetDeviceObjects() {
    textured_.forget();
    plain_.forget();
    flat_.forget();
    vertexBuffer_ = frameBuffer_ = frameTexture_ = 0;
    frameTargetWidth_ = frameTargetHeight_ = 0;
    for (auto& [id, e] : textures_) e.name = 0;
}

void GlesRenderer::restoreContext() {
    assert(!inFrame_ && "restore the context between frames");
    forgetDeviceObjects();
    haveFrame_ = false;
    invalid_ = true;
    last_ = Frame{};
    if (!makeDeviceObjects()) return;
    dropDeadTextures();
    for (auto& [id, e] : textures_) remake(e);
}

bool GlesRenderer::buildText(Texture& texture, GLuint& out, bool& opaque, bool reportMissingGlyphs) {
    assert(texture.isText());
    out = 0;
    opaque = false;
    if (!textured_.name()) return false;
    const auto& src = texture.textSource();
    if (!options_.text) {
        texture.setPixelSize({});
        return true;
    }
    const TextRaster::Rendered text = options_.text->renderTexture(texture, texels_, reportMissingGlyphs);
    const DecodedPicture& picture = text.picture;
    if (!picture.error.empty()) {
        warn("render: cannot convert the text \"%s\" for GL: %s", src.text.c_str(), picture.error.c_str());
        return false;
    }
    if (picture.pixels.empty()) return text.size.width == 0 && text.size.height > 0;
    if (picture.width > maxTextureSize_ || picture.height > maxTextureSize_) {
        warn("render: the text \"%s\" is %d x %d, beyond the GL limit of %d", src.text.c_str(), picture.width,
             picture.height, maxTextureSize_);
        return false;
    }
    out = newTexture(picture.width, picture.height, picture.pixels.data(), picture.order);
    opaque = picture.opaque;
    return out != 0;
}

GlesRenderer::Entry& GlesRenderer::entryFor(Texture& texture) {
    invalid_ = true;  // a name can come back with other pixels
    if (auto it = textures_.find(texture.backendId); it != textures_.end()) {
        Entry& e = it->second;
        if (e.texture == &texture && *e.alive) {
            if (e.name) glDeleteTextures(1, &e.name);
            e.name = 0;
            e.opaque = false;
            return e;
        }
    }
    const uint32_t id = nextId_++;
    texture.backendId = id;
    return textures_.emplace(id, Entry{0, false, &texture, texture.aliveToken(), {}}).first->second;
}

void GlesRenderer::remake(Entry& e) {
    if (e.texture->isText())
        buildText(*e.texture, e.name, e.opaque, false);
    else if (!e.decoding.valid())  // pixels still on their way hold for a new context too
        startDecoding(e);
}

void GlesRenderer::startDecoding(Entry& e) {
    e.decoding = decodePictureFileAsync(e.texture->path(), maxTextureSize_, texels_);
}

void GlesRenderer::finishDecoding(Entry& e) {
    if (!e.decoding.valid()) return;
    const DecodedPicture picture = e.decoding.get();
    invalid_ = true;
    if (!*e.alive) return;
    Texture& texture = *e.texture;
    if (!picture.error.empty()) {
        warn("render: cannot decode %s: %s", texture.path().c_str(), picture.error.c_str());
        return;
    }
    const Size actual{static_cast<float>(picture.width), static_cast<float>(picture.height)};
    if (texture.pixelSize() != actual) texture.setPixelSize(actual);
    if (e.name) glDeleteTextures(1, &e.name);
    e.name = newTexture(picture.width, picture.height, picture.pixels.data(), picture.order);
    e.opaque = picture.opaque;
}

bool GlesRenderer::loadTexture(Texture& texture) {
    if (texture.isText()) return renderText(texture);
    if (!textured_.name()) return false;
    // The header is read now, for the size and for a refusal the caller can act on.
    std::string why;
    const std::optional<Size> size = usableImageFileSize(texture.path(), maxTextureSize_, why);
    if (!size) {
        warn("render: cannot decode %s: %s", texture.path().c_str(), why.c_str());
        return false;
    }
    if (texture.pixelSize() != *size) texture.setPixelSize(*size);
    startDecoding(entryFor(texture));
    return true;
}

void GlesRenderer::unloadTexture(Texture& texture) {
    auto it = textures_.find(texture.backendId);
    if (it == textures_.end() || it->second.texture != &texture) return;
    assert(!inFrame_ && "textures go between frames: the frame's batches still name them");
    if (it->second.name) glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
    texture.backendId = 0;
    invalid_ = true;
}

Size GlesRenderer::measureText(const std::string& font, float fontSize, const std::string& text) {
    return options_.text ? options_.text->measure(font, fontSize, text) : Size{};
}

bool GlesRenderer::renderText(Texture& texture) {
    assert(texture.isText());
    GLuint name = 0;
    bool opaque = false;
    if (!buildText(texture, name, opaque, true)) return false;
    Entry& e = entryFor(texture);
    e.name = name;
    e.opaque = opaque;
    return true;
}

void GlesRenderer::dropDeadTextures() {
    std::erase_if(textures_, [](auto& item) {
        if (*item.second.alive) return false;
        if (item.second.name) glDeleteTextures(1, &item.second.name);
        return true;
    });
}

void GlesRenderer::reloadAllTextures() {
    // A new context holds none of our names: our program not being one there tells it apart.
    if (!textured_.name() || glIsProgram(textured_.name()) == GL_FALSE) {
        restoreContext();
        return;
    }
    invalid_ = true;
    dropDeadTextures();
    for (auto& [id, e] : textures_) {
        if (e.name) glDeleteTextures(1, &e.name);
        e.name = 0;
        remake(e);
    }
}

void GlesRenderer::beginFrame(Size windowPixels, Rect viewport, Size design) {
    assert(!inFrame_ && "beginFrame twice");
    assert(design.width > 0 && design.height > 0);
    if (!textured_.name()) return;
    dropDeadTextures();
    inFrame_ = true;

    frame_.width = std::max(1, px(windowPixels.width));
    frame_.height = std::max(1, px(windowPixels.height));
    frame_.vertices.clear();
    frame_.batches.clear();
    scaleX_ = viewport.size.width / design.width;
    scaleY_ = viewport.size.height / design.height;
    originX_ = viewport.minX();
    originY_ = viewport.maxY();  // design y = 0 is the viewport's bottom edge
    const int x0 = px(viewport.minX()), y0 = px(viewport.minY());
    const PixelRect vp{x0, y0, px(viewport.maxX()) - x0, px(viewport.maxY()) - y0};
    frame_.viewport = vp;
    // The letterbox is the GL viewport; design points map into it exactly as the SDL backend
    // maps them into pixels, whatever the rounding of the viewport's edges.
    if (vp.w > 0 && vp.h > 0) {
        frame_.transform[0] = 2 * scaleX_ / static_cast<float>(vp.w);
        frame_.transform[1] = 2 * scaleY_ / static_cast<float>(vp.h);
        frame_.transform[2] = 2 * (originX_ - static_cast<float>(vp.x)) / static_cast<float>(vp.w) - 1;
        frame_.transform[3] = 2 * (static_cast<float>(vp.y + vp.h) - originY_) / static_cast<float>(vp.h) - 1;
    }
    clips_.assign(1, vp);
}

void GlesRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count) {
    assert(count % 3 == 0);
    if (!inFrame_ || count <= 0) return;
    const PixelRect& clip = clips_.back();
    if (clip.w <= 0 || clip.h <= 0) return;
    GLuint name = 0;
    bool opaque = true;
    if (texture) {
        auto it = textures_.find(texture->backendId);
        if (it == textures_.end() || it->second.texture != texture) return;
        finishDecoding(it->second);
        if (!it->second.name) return;
        name = it->second.name;
        opaque = it->second.opaque;
    }
    bool white = true, unseen = true;
    float left = vertices[0].x, right = left, bottom = vertices[0].y, top = bottom;
    for (const Vertex& v : std::span(vertices, count)) {
        white = white && v.color == Rgba{};
        opaque = opaque && v.color.a == 255;
        unseen = unseen && v.color.a == 0;
        left = std::min(left, v.x), right = std::max(right, v.x);
        bottom = std::min(bottom, v.y), top = std::max(top, v.y);
    }
    // Fully transparent triangles leave every pixel as it was (their colours carry their zero
    // opacity), and triangles beyond the clip reach no pixel centre in it: neither costs the GL a
    // thing.
    if (unseen) return;

    const float x0 = originX_ + left * scaleX_, x1 = originX_ + right * scaleX_;
    const float y0 = originY_ - top * scaleY_, y1 = originY_ - bottom * scaleY_;
    if (x1 <= static_cast<float>(clip.x) || x0 >= static_cast<float>(clip.x + clip.w) ||
        y1 <= static_cast<float>(clip.y) || y0 >= static_cast<float>(clip.y + clip.h))
        return;
    // Opaque pixels replace what is there: blending them would cost the same sums for nothing.
    const bool blend = !opaque, tint = name && !white;
    auto& batches = frame_.batches;
    const int first = static_cast<int>(frame_.vertices.size());
    if (batches.empty() || batches.back().texture != name || batches.back().clip != clip ||
        batches.back().blend != blend || batches.back().tint != tint)
        batches.push_back({name, clip, first, 0, blend, tint});
    batches.back().count += count;
    for (const Vertex& v : std::span(vertices, count)) {
        Vertex& to = frame_.vertices.emplace_back(v);
        to.color = premultiplied(v.color);
    }
}

GlesRenderer::PixelRect GlesRenderer::toPixels(const Rect& r) const {
    const int x0 = px(originX_ + r.minX() * scaleX_), x1 = px(originX_ + r.maxX() * scaleX_);
    const int y0 = px(originY_ - r.maxY() * scaleY_), y1 = px(originY_ - r.minY() * scaleY_);
    return {x0, y0, x1 - x0, y1 - y0};
}

void GlesRenderer::pushClip(const Rect& designRect) {
    if (!inFrame_) return;
    const PixelRect want = toPixels(designRect), &outer = clips_.back();
    const int x0 = std::max(want.x, outer.x), y0 = std::max(want.y, outer.y);
    const int x1 = std::min(want.x + want.w, outer.x + outer.w),
              y1 = std::min(want.y + want.h, outer.y + outer.h);
    clips_.push_back(x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{});
}

void GlesRenderer::popClip() {
    if (!inFrame_) return;
    // The viewport's own clip stays: without it nothing would bound the frame.
    if (clips_.size() <= 1) {
        warn("render: popClip without pushClip, ignored");
        return;
    }
    clips_.pop_back();
}

void GlesRenderer::endFrame() {
    if (!inFrame_) return;
    assert(clips_.size() == 1 && "every pushClip needs its popClip");
    inFrame_ = false;
    haveFrame_ = true;
    if (options_.skipUnchanged && !invalid_ && frame_.sameAs(last_)) {
        ++framesSkipped_;
        return;
    }
    submit();
    if (options_.keepFrame) copyFrameToOutput();
    if (options_.present) options_.present();
    ++framesDrawn_;
    invalid_ = false;
    std::swap(frame_, last_);
}

void GlesRenderer::ensureFrameTarget(int width, int height) {
    if (frameBuffer_ && frameTargetWidth_ == width && frameTargetHeight_ == height) return;
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
    // Red first: the order every GL ES driver can draw into.
    frameTexture_ = newTexture(width, height, nullptr, TexelOrder::Rgba);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        warn("render: the GL driver cannot draw into a %d x %d frame texture", width, height);
    frameTargetWidth_ = width, frameTargetHeight_ = height;
}

// Every piece of GL state a frame depends on is set here, each frame: the context may be shared
// with a Java side that leaves its own, and a new context starts from the defaults.
void GlesRenderer::submit() {
    const Frame& f = frame_;
    if (options_.keepFrame) ensureFrameTarget(f.width, f.height);
    glBindFramebuffer(GL_FRAMEBUFFER, options_.keepFrame ? frameBuffer_ : 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, f.width, f.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (f.batches.empty()) return;

    // SDL's blend, rgb = src·a + dst·(1 − a), with src·a already in the texels and the vertex
    // colours; the frame's alpha stays 1.
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // GL rows count from the bottom.
    glViewport(f.viewport.x, f.height - f.viewport.y - f.viewport.h, f.viewport.w, f.viewport.h);
    glEnable(GL_SCISSOR_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.vertices.size() * sizeof(Vertex)),
                 f.vertices.data(), GL_STREAM_DRAW);
    setVertexLayout();
    glActiveTexture(GL_TEXTURE0);
    for (GlProgram* p : {&textured_, &plain_, &flat_}) {
        glUseProgram(p->name());
        glUniform4fv(p->transform(), 1, f.transform);
        if (p->sampler() >= 0) glUniform1i(p->sampler(), 0);
    }
    GLuint program = flat_.name();
    bool blending = false;
    glDisable(GL_BLEND);
    for (const Batch& b : std::span(f.batches).subspan(firstShownBatch())) {
        const GLuint wanted = !b.texture ? flat_.name() : b.tint ? textured_.name() : plain_.name();
        if (wanted != program) glUseProgram(program = wanted);
        if (b.blend != blending) {
            blending = b.blend;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
        glScissor(b.clip.x, f.height - b.clip.y - b.clip.h, b.clip.w, b.clip.h);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
}

// Opaque rectangles drawn late in a frame (a map, a full-screen picture) may paint every pixel of
// the viewport: what came before them would be drawn only to be painted over.
size_t GlesRenderer::firstShownBatch() const {
    const Frame& f = frame_;
    const OpaqueCover::Mapping map{scaleX_, scaleY_, originX_, originY_};
    const auto box = [](const PixelRect& r) { return OpaqueCover::Box{r.x, r.y, r.x + r.w, r.y + r.h}; };
    const OpaqueCover::Box viewport = box(f.viewport);
    OpaqueCover cover;
    for (size_t i = f.batches.size(); i-- > 0;) {
        const Batch& b = f.batches[i];
        if (b.blend) continue;
        const OpaqueCover::Box clip = box(b.clip);
        for (int q = b.first; q + 6 <= b.first + b.count && !cover.full(); q += 6)
            if (auto pixels = OpaqueCover::quadPixels(&f.vertices[static_cast<size_t>(q)], map))
                cover.add(*pixels & clip);
        if (cover.covers(viewport)) return i;
        if (cover.full()) break;
    }
    return 0;
}

void GlesRenderer::copyFrameToOutput() {
    const Frame& f = frame_;
    const Rgba white{};
    // Clip space straight: the transform leaves positions as they are.
    const Vertex quad[6] = {{-1, -1, 0, 0, white}, {1, -1, 1, 0, white}, {1, 1, 1, 1, white},
                            {-1, -1, 0, 0, white}, {1, 1, 1, 1, white},  {-1, 1, 0, 1, white}};
    const float identity[4] = {1, 1, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    setVertexLayout();
    glUseProgram(plain_.name());
    glUniform4fv(plain_.transform(), 1, identity);
    glUniform1i(plain_.sampler(), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

bool GlesRenderer::saveScreenshot(const std::string& path) {
    assert(!inFrame_ && "screenshots are taken between frames");
    if (!haveFrame_) {
        warn("render: no finished frame to save as %s", path.c_str());
        return false;
    }
    // The frame last sent to GL (a frame left out was the same picture).
    const int w = last_.width, h = last_.height;
    glBindFramebuffer(GL_FRAMEBUFFER, options_.keepFrame ? frameBuffer_ : 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        warn("render: cannot read the frame back for %s: GL error 0x%04x", path.c_str(), error);
        return false;
    }
    // GL's first row is the bottom one; a PNG's is the top.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        uint8_t* to = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, from += 4, to += 3) std::copy_n(from, 3, to);
    }
    if (std::string why; !writeRgbPng(path, w, h, rgb.data(), why)) {
        warn("render: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace kite
