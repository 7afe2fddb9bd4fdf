/*
 * Turns triangles in design coordinates into SDL draw calls, either through a frame texture that
 * is copied to a window or straight onto an offscreen surface. Textures sit in a table keyed by
 * the id that store writes into backendId; build makes their pixels from a file or a text, and
 * drawTriangles finds them again by that id. Between beginFrame and endFrame vertices gather in a
 * batch for one SDL texture, so a change of texture, clip or target must flush first. SDL textures
 * die with their renderer, so whatever replaces the renderer releases them first and then rebuilds
 * them from their sources.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/assets/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/render/sdl/SoftwareDraw.h"

namespace kite {
namespace {

int px(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

SdlRenderer::VideoSubsystem::VideoSubsystem() {
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!ok) warn("render: SDL video did not start: %s", SDL_GetError());
}

SdlRenderer::VideoSubsystem::~VideoSubsystem() {
    // SDL counts the starts of a subsystem, so only a start that succeeded may be paid back with a
    // quit.
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // Video has to run before SDL_CreateWindow. From here on an early return destroys r, which
    // closes whatever was opened so far.
    r->video_ = std::make_unique<VideoSubsystem>();
    if (!r->video_->ok) return nullptr;
    r->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE));
    if (!r->window_) {
        warn("render: cannot open a %d x %d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (!r->makeRenderer()) return nullptr;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!r->surface_) {
        warn("render: cannot make a %d x %d offscreen surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (!r->makeRenderer()) return nullptr;
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Textures outlive us; they must not keep ids that point into a table that is gone.
    for (auto& [id, e] : textures_)
        if (*e.alive) e.texture->backendId = 0;
}

bool SdlRenderer::makeRenderer() {
    if (window_) {
        // The host paces frames itself, so no vsync.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        renderer_.reset(
            SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    } else {
        renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    }
    if (!renderer_) {
        warn("render: no SDL renderer: %s", SDL_GetError());
        return false;
    }
    // Triangles without a texture take their blending from the renderer, not from a texture. The
    // mode is lost with the renderer, so it is set on each new one.
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer_.get(), &info) == 0;
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
    // The software renderer names no limit (0); a GPU names its own.
    const int limit = known ? std::min(info.max_texture_width, info.max_texture_height) : 0;
    // One number bounds both sides, so a renderer that reports 16384 x 8192 gives 8192.
    maxTextureSize_ = limit > 0 ? limit : kDefaultMaxTextureSize;
    return true;
}

Size SdlRenderer::outputSize() const {
    if (surface_) return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::resize(int width, int height) {
    assert(!inFrame_ && "resize between frames");
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        if (w != width || h != height) SDL_SetWindowSize(window_.get(), width, height);
        return;
    }
    if (surface_->w == width && surface_->h == height) return;
    // The new surface is made before anything old is released, so a failure here leaves the old
    // surface, renderer and textures in use.
    SurfacePtr next(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!next) {
        warn("render: cannot resize the offscreen surface to %d x %d: %s", width, height, SDL_GetError());
        return;
    }
    // The software renderer is tied to its surface: textures, renderer, surface go in that order.
    for (auto& [id, e] : textures_) e.sdl.reset();
    renderer_.reset();
    surface_ = std::move(next);
    haveFrame_ = false;
    // If no renderer can be made, renderer_ stays null: build and beginFrame then refuse, and the
    // table keeps its entries and their ids.
    if (makeRenderer()) reloadAllTextures();
}

void SdlRenderer::simulateContextLoss() {
    assert(!inFrame_ && "lose the context between frames");
    for (auto& [id, e] : textures_) e.sdl.reset();
    // The frame texture belongs to the old renderer too. beginFrame makes another when it finds
    // none, and until a frame is finished there is nothing for saveScreenshot to read.
    frameTarget_.reset();
    renderer_.reset();
    haveFrame_ = false;
    if (makeRenderer()) reloadAllTextures();
}

TexturePtr SdlRenderer::upload(SDL_Surface* surface, const std::string& what) {
    // Declared outside the branch because surface may point into it until SDL has copied the
    // pixels. A 64 x 32 picture is uploaded as 65 x 33 on the software path.
    SurfacePtr padded;
    if (software_) {
        padded = padForSoftware(surface);
        if (!padded) {
            warn("render: cannot prepare %s: %s", what.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = padded.get();
    }
    TexturePtr t(SDL_CreateTextureFromSurface(renderer_.get(), surface));
    if (!t) {
        warn("render: cannot upload %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    // SDL gives the texture the surface's blend mode, and a surface without alpha, such as one
    // from a JPEG, does not blend. Without this line the opacity in the vertex colours would not
    // show on it.
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    // Software triangles sample nearest; its copies do the same so turned and upright sprites
    // look alike. A GPU filters.
    SDL_SetTextureScaleMode(t.get(), software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return t;
}

// Fills out and brings the texture's pixelSize up to date, but leaves the table alone; the caller
// decides where the result goes. On failure out is null.
bool SdlRenderer::build(Texture& texture, TexturePtr& out, bool reportMissingGlyphs) {
    out.reset();
    if (!renderer_) return false;
    if (texture.isText()) {
        const TtfText::Rendered text = text_.renderTexture(texture, reportMissingGlyphs);
        // No pixels with width 0 and some height is an empty text, which counts as success with a
        // null out. A width above 0 without pixels means the canvas could not be made, and that
        // fails.
        if (!text.pixels) return text.size.width == 0 && text.size.height > 0;
        out = upload(text.pixels.get(), "the text \"" + texture.textSource().text + "\"");
        return out != nullptr;
    }
    // The file may have changed since its texture was made; the decoder sees only what we can hold.
    std::string why;
    if (!usableImageFileSize(texture.path(), maxTextureSize_, why)) {
        warn("render: cannot decode %s: %s", texture.path().c_str(), why.c_str());
        return false;
    }
    SurfacePtr image(IMG_Load(texture.path().c_str()));
    if (!image) {
        warn("render: cannot decode %s: %s", texture.path().c_str(), IMG_GetError());
        return false;
    }
    const Size actual{static_cast<float>(image->w), static_cast<float>(image->h)};
    // Has to happen before the caller copies pixelSize into the entry's texels, which the software
    // path uses to turn texture coordinates into source pixels.
    if (texture.pixelSize() != actual) texture.setPixelSize(actual);
    out = upload(image.get(), texture.path());
    return out != nullptr;
}

void SdlRenderer::store(Texture& texture, TexturePtr sdl) {
    // Ids start at 1, so a texture whose backendId is 0 is not found here and gets a new entry
    // below.
    if (auto it = textures_.find(texture.backendId); it != textures_.end()) {
        Entry& e = it->second;
        // The id alone proves nothing. The entry must point back at this texture and still be
        // alive, since a new texture can occupy the address of a dead one.
        if (e.texture == &texture && *e.alive) {
            // Vertices waiting in the batch refer to the old SDL texture by raw pointer, so they
            // are drawn before the assignment destroys it. This lets a label change its text in
            // the middle of a frame.
            if (batchTexture_ == e.sdl.get()) flush();
            e.sdl = std::move(sdl);
            e.texels = texture.pixelSize();
            return;
        }
    }
    const uint32_t id = nextId_++;
    textures_.emplace(id, Entry{std::move(sdl), &texture, texture.pixelSize(), texture.aliveToken()});
    texture.backendId = id;
}

bool SdlRenderer::loadTexture(Texture& texture) {
    if (texture.isText()) return renderText(texture);
    TexturePtr sdl;
    // Failing before store means that a texture loaded earlier keeps its id and its old SDL
    // texture.
    if (!build(texture, sdl, false)) return false;
    store(texture, std::move(sdl));
    return true;
}

void SdlRenderer::unloadTexture(Texture& texture) {
    auto it = textures_.find(texture.backendId);
    if (it == textures_.end() || it->second.texture != &texture) return;
    // The null test matters: an entry without pixels would otherwise match a batch of untextured
    // triangles and flush it for nothing.
    if (batchTexture_ && batchTexture_ == it->second.sdl.get()) flush();
    textures_.erase(it);
    texture.backendId = 0;
}

Size SdlRenderer::measureText(const std::string& font, float fontSize, const std::string& text) {
    return text_.measure(font, fontSize, text);
}

bool SdlRenderer::renderText(Texture& texture) {
    assert(texture.isText());
    TexturePtr sdl;
    // Missing glyphs are reported here but not in reloadAllTextures, so rebuilding the same text
    // does not report them again.
    if (!build(texture, sdl, true)) return false;
    store(texture, std::move(sdl));
    return true;
}

void SdlRenderer::dropDeadTextures() {
    // Judges by the flag alone and never follows the texture pointer. A texture that dies during a
    // frame keeps its SDL texture until the next beginFrame or reload, so triangles already
    // batched with it can still be drawn.
    std::erase_if(textures_, [](const auto& item) { return !*item.second.alive; });
}

void SdlRenderer::reloadAllTextures() {
    // Waiting vertices are discarded, not drawn, because the SDL texture they name may already be
    // gone.
    batch_.clear();
    batchTexture_ = nullptr;
    dropDeadTextures();
    // All old SDL textures are released before the first new one is made, so the two sets are
    // never held together.
    for (auto& [id, e] : textures_) e.sdl.reset();
    for (auto& [id, e] : textures_) {
        // A failed build leaves the entry with a null sdl. drawTriangles then skips that texture,
        // its id stays valid, and the next reload tries again.
        build(*e.texture, e.sdl, false);
        e.texels = e.texture->pixelSize();
    }
}

void SdlRenderer::beginFrame(Size windowPixels, Rect viewport, Size design) {
    assert(!inFrame_ && "beginFrame twice");
    assert(design.width > 0 && design.height > 0);
    if (!renderer_) return;
    dropDeadTextures();
    inFrame_ = true;

    if (window_) {
        // The frame goes into a texture first: a window's back buffer cannot be read once shown.
        const int w = std::max(1, px(windowPixels.width)), h = std::max(1, px(windowPixels.height));
        int tw = 0, th = 0;
        if (frameTarget_) SDL_QueryTexture(frameTarget_.get(), nullptr, nullptr, &tw, &th);
        // The target is kept from frame to frame and made again only when the size changes. The
        // sizes above are at least 1, so a window reported as 0 x 0 still gets a texture.
        if (!frameTarget_ || tw != w || th != h) {
            frameTarget_.reset(
                SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
            // With no blending, the copy in endFrame replaces the window's pixels whatever alpha
            // the frame has gathered.
            if (frameTarget_) SDL_SetTextureBlendMode(frameTarget_.get(), SDL_BLENDMODE_NONE);
        }
        // If the target could not be made this passes null, which selects the window itself: the
        // frame is still shown, and endFrame has nothing to copy.
        SDL_SetRenderTarget(renderer_.get(), frameTarget_.get());
    }
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());

    // With a design of 960 x 640 and a viewport 1200 x 800 whose top is at pixel row 50, both
    // scales are 1.25 and originY_ is 850. Design point (100, 40) lands at pixel (125, 800).
    scaleX_ = viewport.size.width / design.width;
    scaleY_ = viewport.size.height / design.height;
    originX_ = viewport.minX();
    originY_ = viewport.maxY();  // design y = 0 is the viewport's bottom edge
    const int x0 = px(viewport.minX()), y0 = px(viewport.minY());
    clips_.assign(1, SDL_Rect{x0, y0, px(viewport.maxX()) - x0, px(viewport.maxY()) - y0});
    applyClip();
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count) {
    assert(count % 3 == 0);
    if (!inFrame_ || clipEmpty_ || count <= 0) return;
    SDL_Texture* sdl = nullptr;
    Size texels;
    if (texture) {
        auto it = textures_.find(texture->backendId);
        // An id that belongs to another texture, or an entry without pixels such as an empty text,
        // draws nothing.
        if (it == textures_.end() || it->second.texture != texture || !it->second.sdl) return;
        sdl = it->second.sdl.get();
        texels = it->second.texels;
    }
    // A textured call on the software path flushes even when the texture is unchanged, so
    // untextured triangles sent earlier are painted beneath it.
    if (sdl != batchTexture_ || (sdl && software_)) {
        flush();
        batchTexture_ = sdl;
    }
    const size_t base = batch_.size();
    batch_.resize(base + count);
    // Taken after the resize, which may move the storage.
    SDL_Vertex* out = batch_.data() + base;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i] = {{originX_ + v.x * scaleX_, originY_ - v.y * scaleY_},
                  {v.color.r, v.color.g, v.color.b, v.color.a},
                  {v.u, v.v}};
    }
    // Software pictures draw at once, in their own way; everything else waits in the batch.
    if (sdl && software_) {
        drawSoftware(renderer_.get(), sdl, texels, out, count);
        // These vertices are already on the target; left in the batch, the next flush would draw
        // them again.
        batch_.clear();
    }
}

void SdlRenderer::flush() {
    if (batch_.empty()) return;
    SDL_RenderGeometry(renderer_.get(), batchTexture_, batch_.data(), static_cast<int>(batch_.size()),
                       nullptr, 0);
    batch_.clear();
}

SDL_Rect SdlRenderer::toPixels(const Rect& r) const {
    const int x0 = px(originX_ + r.minX() * scaleX_), x1 = px(originX_ + r.maxX() * scaleX_);
    const int y0 = px(originY_ - r.maxY() * scaleY_), y1 = px(originY_ - r.minY() * scaleY_);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::applyClip() {
    const SDL_Rect& r = clips_.back();
    clipEmpty_ = r.w <= 0 || r.h <= 0;
    // An empty rect is not passed to SDL, which keeps its previous clip. drawTriangles checks
    // clipEmpty_ instead and draws nothing until a pop restores a rect with area.
    if (!clipEmpty_) SDL_RenderSetClipRect(renderer_.get(), &r);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    if (!inFrame_) return;
    // Triangles already waiting were sent under the outer clip and must be drawn before it
    // changes.
    flush();
    const SDL_Rect wanted = toPixels(designRect);
    SDL_Rect inside{0, 0, 0, 0};
    // A clip can only narrow the one around it: columns 80 to 140 inside 0 to 100 leave 80 to 100.
    // Rects that do not meet still push an empty entry, so the matching popClip finds its own.
    if (!SDL_IntersectRect(&wanted, &clips_.back(), &inside)) inside = {0, 0, 0, 0};
    clips_.push_back(inside);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!inFrame_) return;
    // The viewport's own clip stays: without it nothing would bound the frame.
    if (clips_.size() <= 1) {
        warn("render: popClip without pushClip, ignored");
        return;
    }
    flush();
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    assert(clips_.size() == 1 && "every pushClip needs its popClip");
    flush();
    inFrame_ = false;
    haveFrame_ = true;
    if (!window_) {
        // SDL queues its drawing; the surface holds the finished picture only after this.
        SDL_RenderFlush(renderer_.get());
        return;
    }
    if (frameTarget_) {
        // Back to the window, with no clip, so that the copy covers all of it and not just the
        // viewport.
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        SDL_RenderCopy(renderer_.get(), frameTarget_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_.get());
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    assert(!inFrame_ && "screenshots are taken between frames");
    if (!haveFrame_) {
        warn("render: no finished frame to save as %s", path.c_str());
        return false;
    }
    int w = 0, h = 0;
    if (frameTarget_) {
        SDL_QueryTexture(frameTarget_.get(), nullptr, nullptr, &w, &h);
        SDL_SetRenderTarget(renderer_.get(), frameTarget_.get());
    } else {
        SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    // The surface's pitch is passed because rows can be longer than their pixels: SDL pads a row 5
    // pixels wide from 15 to 16 bytes.
    const bool read = shot && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24,
                                                   shot->pixels, shot->pitch) == 0;
    // Restored before the result is looked at, so a failed read also leaves the window as the
    // target.
    if (frameTarget_) SDL_SetRenderTarget(renderer_.get(), nullptr);
    if (!read) {
        warn("render: cannot read the frame back for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        warn("render: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace kite
