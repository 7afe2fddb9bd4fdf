/*
 * Ties SDL objects to unique_ptr, with the matching free function fixed in the type.
 * SDL_DestroyRenderer also frees its renderer's textures, so texture handles must be released
 * before their renderer.
 */
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace kite {

// Owning handles for the SDL objects the backends keep.
template <class T, void (*Free)(T*)>
struct SdlDeleter {
    void operator()(T* p) const {
        // unique_ptr skips null itself; this check covers direct calls.
        if (p) Free(p);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_Surface, SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter<TTF_Font, TTF_CloseFont>>;

}  // namespace kite
