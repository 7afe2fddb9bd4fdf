#pragma once
#include "engine/base/Geometry.h"
#include "engine/render/sdl/SdlHandles.h"

namespace kite {

// Textured drawing on SDL's software renderer (the offscreen surface, or a window without a GPU).
// Its triangle blitter spreads a triangle's texel span [a, b] over texels a .. b-1 only, which would
// drop every sprite's last column and row and stretch the rest; and it takes two triangles that
// tile an upright rectangle for a plain blit even when the picture in them is turned. So:
// - upright rectangles (the most of what the game draws) go to SDL's blitter as copies, which is
//   exact and fast;
// - everything else goes one triangle at a time (never mistaken for a rectangle) onto a picture
//   uploaded with one more column and row (copies of the last), each triangle's texel span
//   stretched by one texel, which lands every texel where the coordinates say.

// The picture as the software path uploads it: ARGB8888, one column and one row larger.
SurfacePtr padForSoftware(SDL_Surface* picture);

// Draws triangles (positions in pixels, texture coordinates 0..1 of `texels`, the picture's own
// size) with a texture made from padForSoftware.
void drawSoftware(SDL_Renderer* renderer, SDL_Texture* texture, Size texels, const SDL_Vertex* vertices,
                  int count);

}  // namespace kite
