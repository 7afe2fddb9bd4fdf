#pragma once
#include "engine/assets/SpriteFrame.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace kite {

class Node;
struct DrawContext;

// The vertex colour of a node: its tint, its opacity and the scene's fade.
Rgba tintOf(const Node& node, const DrawContext& ctx);

// Two triangles covering a local rectangle, with texture coordinates u0..u1, v0..v1 (v0 at the top).
void buildQuad(Vertex out[6], const Affine& world, Rect local, float u0, float v0, float u1, float v1,
               Rgba c);

// Two triangles showing a sprite frame (trim offset, rotation in the sheet, flips).
void buildFrameQuad(Vertex out[6], const SpriteFrame& frame, const Affine& world, bool flipX, bool flipY,
                    Rgba c);

// Two triangles showing one piece of an upright frame (a rectangle of its rect, top-left origin)
// where the whole frame would show it.
void buildFramePiece(Vertex out[6], const SpriteFrame& frame, const Rect& piece, const Affine& world,
                     bool flipX, bool flipY, Rgba c);

}  // namespace kite
