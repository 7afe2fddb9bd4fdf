/*
 * Paints the game's pictures from code: a picture's kind picks a painter from a table, the painter
 * fills distance-function shapes onto the canvas, and the picture's parts are then drawn on top.
 * Painters place most things as fractions of the width and height, with y growing downward, so one
 * painter serves many sizes. Later fills cover earlier ones, which makes the order of calls the
 * depth order. The phase selects the animation frame, and irregular details come from an integer
 * hash, so repeated runs place them alike. Emblems are shared by buttons, icons, items and parts.
 */
#include "tools/contentgen/Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace contentgen {
namespace {

using namespace sdf;
constexpr float kPi = std::numbers::pi_v<float>;
const Rgbaf kInk{0.08f, 0.07f, 0.12f, 1};
const Rgbaf kWhiteF{1, 1, 1, 1};
// The gold accent shared by panel borders, plate rims, horns and the serpent's crest.
const Rgbaf kTrim{0.85f, 0.75f, 0.44f, 1};

// Deterministic noise in 0–1 from an integer.
float hash01(uint32_t n) {
    // Shifts and multiplications spread each input bit over the word, so neighbouring integers
    // give unrelated results; the unsigned products wrap modulo 2^32 by design. An input of 0
    // stays 0 throughout.
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    // Keeps 24 bits, which a float holds exactly, so the largest value, 0xffffff / 0x1000000,
    // stays below 1.
    return (n & 0xffffff) / float(0x1000000);
}

// An eased step: 0 up to e0, 1 from e1 on, and flat at both ends. A quarter of the way gives
// 0.0625 * 2.5 = 0.156, halfway gives 0.5. The two edges must differ, as their distance is the
// divisor.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Blends from top at y0 to bottom at y1: with y0 = 10 and y1 = 30, y = 15 is a quarter of the way.
// The divisor is at least 1, so an empty or very thin range does not divide by zero.
Paint vertical(Rgbaf top, Rgbaf bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, (y - y0) / std::max(1.f, y1 - y0)); };
}

// The outer colour is reached at distance r from (cx, cy). Callers often put that centre up and to
// the left of the shape's own, which makes a flat disc look lit from there. r must not be 0.
Paint radial(Rgbaf inner, Rgbaf outer, float cx, float cy, float r) {
    return [=](float x, float y) { return mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

// A star polygon with the given number of points, turned by an angle.
Sdf star(float cx, float cy, float outer, float inner, int points, float turn) {
    std::vector<float> xy;
    // Walks twice as many corners as points, alternating outer and inner radius. The first is an
    // outer one at -90 degrees, which is straight up since y grows downward; with five points the
    // corners are 36 degrees apart. The turn is in radians.
    for (int i = 0; i < points * 2; ++i) {
        float a = turn + i * kPi / points - kPi / 2;
        float r = i % 2 ? inner : outer;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return polygon(std::move(xy));
}

// Fills a shape with a dark cartoon outline around it.
void inked(Canvas& c, const Sdf& s, const Paint& p, float line) {
    // The outline is the same shape grown by line and drawn first, so it shows only outside the
    // shape and needs that much free space around it. Where the paint is translucent, the ink
    // shows through it.
    c.fill(grow(s, line), withAlpha(kInk, 0.9f));
    c.fill(s, p);
}
void inked(Canvas& c, const Sdf& s, Rgbaf colour, float line) {
    inked(
        c, s, [colour](float, float) { return colour; }, line);
}

// ---- emblems: small symbols drawn inside a box ------------------------------------------------

struct Box {
    // The corner (x, y) is the top left. Symbols size themselves by m(), the shorter side, where
    // they must keep their proportions in an oblong box.
    float x, y, w, h;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    float m() const { return std::min(w, h); }
};

void coin(Canvas& c, Box b, Rgbaf col) {
    float r = b.m() * 0.46f, line = std::max(1.f, r * 0.08f);
    inked(c, circle(b.cx(), b.cy(), r), shade(col, -0.25f), line);
    // The raised face covers the darker rim disc except for its edge, with the light set up and to
    // the left.
    c.fill(circle(b.cx(), b.cy(), r * 0.78f),
           radial(shade(col, 0.45f), col, b.cx() - r * 0.3f, b.cy() - r * 0.3f, r));
    c.fill(ring(circle(b.cx(), b.cy(), r * 0.55f), std::max(0.7f, r * 0.05f)), shade(col, -0.3f));
    c.fill(ellipse(b.cx() - r * 0.35f, b.cy() - r * 0.2f, r * 0.12f, r * 0.35f), withAlpha(kWhiteF, 0.6f));
}

void gem(Canvas& c, Box b, Rgbaf col) {
    float w = b.w * 0.9f, h = b.h * 0.9f, x = b.cx() - w / 2, y = b.cy() - h / 2,
          line = std::max(1.f, b.m() * 0.05f);
    // Five corners: a flat top between 25% and 75% of the width, the widest points at 32% of the
    // height, and the tip at the bottom.
    std::vector<float> outline = {x + w * 0.25f, y,         x + w * 0.75f, y, x + w,
                                  y + h * 0.32f, x + w / 2, y + h,         x, y + h * 0.32f};
    inked(c, polygon(outline), col, line);
    // The facets share the corners at 32% of the height, so they meet without gaps. The lower
    // middle triangle and the two upper corners are left in the base colour.
    c.fill(polygon({x + w * 0.25f, y, x + w * 0.75f, y, x + w * 0.62f, y + h * 0.32f, x + w * 0.38f,
                    y + h * 0.32f}),
           shade(col, 0.45f));
    c.fill(polygon({x, y + h * 0.32f, x + w * 0.38f, y + h * 0.32f, x + w / 2, y + h}), shade(col, -0.25f));
    c.fill(polygon({x + w, y + h * 0.32f, x + w * 0.62f, y + h * 0.32f, x + w / 2, y + h}),
           shade(col, 0.15f));
}

// Two circles form the lobes and a triangle the point. The lobes reach 0.44 s from the middle and
// the triangle's corners 0.43 s, so the sides run on almost without a step. Uniting them before
// inking leaves no outline inside the heart.
void heart(Canvas& c, Box b, Rgbaf col) {
    float s = b.m(), cx = b.cx(), cy = b.cy(), line = std::max(1.f, s * 0.05f);
    Sdf shape =
        unite(unite(circle(cx - s * 0.2f, cy - s * 0.1f, s * 0.24f),
                    circle(cx + s * 0.2f, cy - s * 0.1f, s * 0.24f)),
              polygon({cx - s * 0.43f, cy - s * 0.02f, cx + s * 0.43f, cy - s * 0.02f, cx, cy + s * 0.42f}));
    inked(c, shape, vertical(shade(col, 0.3f), shade(col, -0.2f), cy - s * 0.35f, cy + s * 0.4f), line);
    c.fill(circle(cx - s * 0.22f, cy - s * 0.15f, s * 0.08f), withAlpha(kWhiteF, 0.7f));
}

void starEmblem(Canvas& c, Box b, Rgbaf col) {
    float r = b.m() * 0.48f;
    // The centre sits a little low because a five-pointed star reaches r above its centre but only
    // about 0.81 r below it.
    inked(c, star(b.cx(), b.cy() + r * 0.06f, r, r * 0.45f, 5, 0),
          vertical(shade(col, 0.4f), col, b.y, b.y + b.h), std::max(1.f, r * 0.07f));
}

void lock(Canvas& c, Box b, Rgbaf col) {
    float w = b.w, h = b.h, line = std::max(1.f, b.m() * 0.05f);
    // The shackle is a ring cut down to the top 45% of the box. The body drawn next starts at 40%,
    // so it covers the cut ends.
    inked(
        c,
        intersect(ring(circle(b.cx(), b.y + h * 0.4f, w * 0.28f), w * 0.07f), box(b.x, b.y, w, h * 0.45f, 0)),
        Rgbaf{0.75f, 0.77f, 0.8f, 1}, line);
    inked(c, box(b.x + w * 0.1f, b.y + h * 0.4f, w * 0.8f, h * 0.56f, w * 0.1f),
          vertical(shade(col, 0.3f), shade(col, -0.2f), b.y + h * 0.4f, b.y + h), line);
    c.fill(unite(circle(b.cx(), b.y + h * 0.62f, w * 0.08f),
                 box(b.cx() - w * 0.035f, b.y + h * 0.62f, w * 0.07f, h * 0.2f, 1)),
           kInk);
}

void check(Canvas& c, Box b, Rgbaf col) {
    float s = b.m(), x = b.cx() - s / 2, y = b.cy() - s / 2, r = s * 0.09f;
    // Both strokes end at the same point, 42% across and 76% down, and are united before inking,
    // so no outline crosses the bend.
    Sdf tick = unite(capsule(x + s * 0.18f, y + s * 0.52f, x + s * 0.42f, y + s * 0.76f, r),
                     capsule(x + s * 0.42f, y + s * 0.76f, x + s * 0.84f, y + s * 0.24f, r));
    inked(c, tick, col, std::max(1.f, s * 0.05f));
}

// A bright rounded border that picks out what lies inside it, clear in the middle.
void outline(Canvas& c, Box b, Rgbaf col) {
    Sdf shape = box(b.x + 1.5f, b.y + 1.5f, b.w - 3, b.h - 3, std::min(10.f, b.m() * 0.25f));
    // A wider dark ring goes under a narrower bright one, leaving a dark edge on both sides that
    // keeps the border visible on any background colour.
    c.fill(ring(shape, 2.5f), shade(col, -0.5f));
    c.fill(ring(shape, 1.5f), col);
}

void arrow(Canvas& c, Box b, Rgbaf col, float dx, float dy) {
    // A triangle pointing along (dx, dy).
    float cx = b.cx(), cy = b.cy(), rx = b.w * 0.38f, ry = b.h * 0.38f;
    std::vector<float> xy;
    // A direction lies along one axis; a non-zero dx decides, and dy is then not looked at. For
    // (1, 0) the tip is at the right and the base at the left; for (0, 1) the tip is at the
    // bottom.
    if (dx != 0)
        xy = {cx + dx * rx, cy, cx - dx * rx, cy - ry, cx - dx * rx, cy + ry};
    else
        xy = {cx, cy + dy * ry, cx - rx, cy - dy * ry, cx + rx, cy - dy * ry};
    inked(c, polygon(xy), col, std::max(1.f, b.m() * 0.05f));
}

void cross(Canvas& c, Box b, Rgbaf col) {
    float s = b.m() * 0.26f, r = b.m() * 0.08f, cx = b.cx(), cy = b.cy();
    // The strokes are united first so that the outline follows the whole cross and does not cut
    // through its middle.
    inked(c, unite(capsule(cx - s, cy - s, cx + s, cy + s, r), capsule(cx - s, cy + s, cx + s, cy - s, r)),
          col, std::max(1.f, b.m() * 0.04f));
}

void pauseBars(Canvas& c, Box b, Rgbaf col) {
    float w = b.w * 0.14f, h = b.h * 0.46f, cx = b.cx(), cy = b.cy();
    // The bars span -1.6 w to -0.6 w and 0.6 w to 1.6 w around the centre, so the gap of 1.2 w is
    // centred.
    inked(
        c,
        unite(box(cx - w * 1.6f, cy - h / 2, w, h, w * 0.3f), box(cx + w * 0.6f, cy - h / 2, w, h, w * 0.3f)),
        col, std::max(1.f, b.m() * 0.04f));
}

void bombEmblem(Canvas& c, Box b) {
    float r = b.m() * 0.32f, cx = b.cx() - r * 0.1f, cy = b.cy() + r * 0.15f, line = std::max(1.f, r * 0.08f);
    // The fuse starts inside the body, about 0.85 r from its centre, and is drawn first so that
    // the body hides its lower end.
    inked(c, capsule(cx + r * 0.6f, cy - r * 0.6f, cx + r * 1.0f, cy - r * 1.15f, r * 0.1f),
          Rgbaf{0.6f, 0.45f, 0.3f, 1}, line);
    inked(c, circle(cx, cy, r),
          radial(Rgbaf{0.45f, 0.45f, 0.5f, 1}, Rgbaf{0.1f, 0.1f, 0.12f, 1}, cx - r * 0.4f, cy - r * 0.4f,
                 r * 1.4f),
          line);
    c.fill(star(cx + r * 1.05f, cy - r * 1.2f, r * 0.4f, r * 0.16f, 6, 0), Rgbaf{1, 0.85f, 0.3f, 1});
    c.fill(circle(cx - r * 0.35f, cy - r * 0.35f, r * 0.18f), withAlpha(kWhiteF, 0.5f));
}

void magnet(Canvas& c, Box b, Rgbaf col) {
    float r = b.m() * 0.34f, cx = b.cx(), cy = b.cy() - r * 0.1f, t = r * 0.32f,
          line = std::max(1.f, r * 0.08f);
    // Keeps the lower half of a ring, the bend of a horseshoe that opens upward.
    Sdf arc = intersect(ring(circle(cx, cy + r * 0.2f, r * 0.8f), t),
                        box(cx - r * 2, cy + r * 0.2f, r * 4, r * 2, 0));
    // The legs end at cy + 0.2 r, where the bend begins, and are 2 t wide around the ring's radius
    // of 0.8 r. Changing that radius or t in one place would break the join.
    Sdf legs = unite(box(cx - r * 0.8f - t, cy - r * 0.6f, 2 * t, r * 0.8f, 0),
                     box(cx + r * 0.8f - t, cy - r * 0.6f, 2 * t, r * 0.8f, 0));
    inked(c, unite(arc, legs), col, line);
    // The pale tips overlap the upper legs and stand 0.15 r above them.
    c.fill(unite(box(cx - r * 0.8f - t, cy - r * 0.75f, 2 * t, r * 0.35f, 1),
                 box(cx + r * 0.8f - t, cy - r * 0.75f, 2 * t, r * 0.35f, 1)),
           Rgbaf{0.9f, 0.9f, 0.95f, 1});
}

// A sunken rounded field that groups what is drawn on it.
void plate(Canvas& c, Box b, Rgbaf col) {
    Sdf shape = box(b.x, b.y, b.w, b.h, std::min(12.f, b.m() * 0.3f));
    c.fill(shape, col);
    // Shrinking the shape first draws the rim just inside the plate's edge.
    c.fill(ring(grow(shape, -1), 0.8f), withAlpha(kTrim, 0.45f));
}

void glow(Canvas& c, Box b, Rgbaf col, float strength) {
    float r = b.m() / 2;
    // Both ends of the gradient have the same hue and only the opacity falls, to 0 at the rim, so
    // the disc shows no edge.
    c.fill(circle(b.cx(), b.cy(), r), radial(withAlpha(col, strength), withAlpha(col, 0), b.cx(), b.cy(), r));
}

// Chooses a symbol by name and fits it to the box. An unknown name draws nothing and returns
// false; the bomb has its own colours and does not use col.
bool emblem(Canvas& c, Captions& captions, const std::string& name, Box b, Rgbaf col) {
    if (name == "coin")
        coin(c, b, col);
    else if (name == "gem")
        gem(c, b, col);
    else if (name == "heart")
        heart(c, b, col);
    else if (name == "star")
        starEmblem(c, b, col);
    else if (name == "lock")
        lock(c, b, col);
    else if (name == "check")
        check(c, b, col);
    else if (name == "outline")
        outline(c, b, col);
    else if (name == "arrow_left")
        arrow(c, b, col, -1, 0);
    else if (name == "arrow_right")
        arrow(c, b, col, 1, 0);
    else if (name == "arrow_down")
        arrow(c, b, col, 0, 1);
    else if (name == "close")
        cross(c, b, col);
    else if (name == "pause")
        pauseBars(c, b, col);
    else if (name == "bomb")
        bombEmblem(c, b);
    else if (name == "magnet")
        magnet(c, b, col);
    else if (name == "plate")
        plate(c, b, col);
    else if (name == "double") {
        // Two streaks at 30% and 60% of the height, each a coloured stroke with a thin white core.
        // They end near 55% of the width, where the "x2" caption begins.
        for (int i = 0; i < 2; ++i) {
            float y = b.y + b.h * (0.3f + 0.3f * i);
            c.fill(capsule(b.x + b.w * 0.2f, y, b.x + b.w * 0.55f, y, b.h * 0.08f), col);
            c.fill(capsule(b.x + b.w * 0.2f, y, b.x + b.w * 0.55f, y, b.h * 0.035f), kWhiteF);
        }
        captions.draw(c, "x2", int(b.x + b.w * 0.52f), int(b.y + b.h * 0.2f), int(b.w * 0.46f),
                      int(b.h * 0.6f), kWhiteF);
    } else if (name == "skill") {
        c.fill(circle(b.cx(), b.cy(), b.m() * 0.36f),
               radial(shade(col, 0.5f), col, b.cx() - 4, b.cy() - 4, b.m() * 0.4f));
        // The arrow gets the middle half of the box, so it stays within the orb, and points down.
        arrow(c, Box{b.x + b.w * 0.25f, b.y + b.h * 0.25f, b.w * 0.5f, b.h * 0.5f}, kWhiteF, 0, 1);
    } else {
        return false;
    }
    return true;
}

// ---- creatures ---------------------------------------------------------------------------------

struct Eyes {
    // Centres and radius of the eyes. x0 should be the left one, and equal values put both eyes in
    // one place, as for a head seen from the side.
    float x0, x1, y, r;
    bool angry = false, dead = false;
    // The value scales the pupils' shift, so a fraction gives a slight glance, as the portrait's
    // 0.3 does.
    float look = -1;  // pupils turn left (-1) or right (+1)
};

void drawEyes(Canvas& c, const Eyes& e) {
    for (float x : {e.x0, e.x1}) {
        // Dead eyes are crosses and skip the rest, so angry and look have no effect on them.
        if (e.dead) {
            float s = e.r * 0.7f;
            c.fill(unite(capsule(x - s, e.y - s, x + s, e.y + s, e.r * 0.2f),
                         capsule(x - s, e.y + s, x + s, e.y - s, e.r * 0.2f)),
                   kInk);
            continue;
        }
        c.fill(circle(x, e.y, e.r * 1.15f), kInk);
        c.fill(circle(x, e.y, e.r), kWhiteF);
        // At look = 1 the pupil's far edge is about 0.86 r from the eye's centre, so it stays
        // inside the white; a value much beyond 1 would push it out.
        c.fill(circle(x + e.look * e.r * 0.35f, e.y + e.r * 0.1f, e.r * 0.5f), kInk);
        c.fill(circle(x + e.look * e.r * 0.2f, e.y - e.r * 0.2f, e.r * 0.18f), kWhiteF);
        if (e.angry) {
            float s = e.r * 1.2f;
            // The sign mirrors the brows so that both drop toward the middle of the face. For the
            // left eye, the outer end is 0.3 r above the brow's mean height and the inner end 0.3
            // r below it.
            float inner = x < (e.x0 + e.x1) / 2 ? 1.f : -1.f;
            c.fill(capsule(x - s, e.y - e.r * 1.5f - inner * e.r * 0.3f, x + s,
                           e.y - e.r * 1.5f + inner * e.r * 0.3f, e.r * 0.22f),
                   kInk);
        }
    }
}

// Enemies fly to the left, so their faces look left.
void enemy(Canvas& c, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H);
    Rgbaf col = rgba(p.colour);
    // The creature repeats every four phases. wave runs 0, 1, 0, -1 and flap 0, 0.5, 1, 0.5, so
    // the last frame leads smoothly back to the first.
    int ph = p.phase % 4;
    float wave = std::sin(ph * kPi / 2);
    float flap = std::array<float, 4>{0, 0.5f, 1, 0.5f}[ph];
    float line = std::max(1.2f, m / 36);
    float cx = W / 2, cy = H / 2 + wave * H * 0.03f;
    float rx = W * 0.36f, ry = H * 0.34f;
    Paint body = vertical(shade(col, 0.3f), shade(col, -0.2f), cy - ry, cy + ry);
    const std::string& s = p.shape;
    // Default eyes, both left of the centre because the face looks left. The bomb, box and boss
    // replace them below, and they are drawn at the very end to lie over the body.
    Eyes eyes{cx - rx * 0.5f, cx - rx * 0.05f, cy - ry * 0.2f, m * 0.08f};

    if (s == "serpent") {
        // A long-bodied boss: head on the left, segments trailing to the right.
        for (int i = 6; i >= 0; --i) {
            // The loop runs from the tail, i = 6, to the neck, so nearer segments overlap farther
            // ones. x goes from 0.91 W back to 0.34 W while the radius grows from 0.118 H to 0.25
            // H. A quarter turn of the sine per phase sends the ripple along the body and closes
            // after four.
            float x = W * 0.34f + i * W * 0.095f, y = H / 2 + std::sin(i * 0.9f + ph * kPi / 2) * H * 0.14f;
            float r = H * (0.25f - i * 0.022f);
            inked(c, circle(x, y, r),
                  vertical(shade(col, 0.25f - i * 0.03f), shade(col, -0.25f), y - r, y + r), line);
            c.fill(star(x, y - r * 0.9f, r * 0.35f, r * 0.12f, 3, 0), shade(col, -0.4f));
        }
        float hx = W * 0.2f, hy = H / 2, hr = H * 0.31f;
        // The horn comes before the head, whose disc then hides its base.
        inked(c,
              polygon({hx - hr * 0.2f, hy - hr * 0.8f, hx + hr * 0.1f, hy - hr * 1.45f, hx + hr * 0.5f,
                       hy - hr * 0.7f}),
              kTrim, line);
        inked(c, circle(hx, hy, hr), vertical(shade(col, 0.35f), shade(col, -0.15f), hy - hr, hy + hr), line);
        c.fill(ellipse(hx - hr * 0.45f, hy + hr * 0.45f, hr * 0.45f, hr * 0.2f), kInk);
        c.fill(polygon({hx - hr * 0.8f, hy + hr * 0.3f, hx - hr * 0.55f, hy + hr * 0.3f, hx - hr * 0.68f,
                        hy + hr * 0.55f}),
               kWhiteF);
        c.fill(polygon({hx - hr * 0.4f, hy + hr * 0.3f, hx - hr * 0.15f, hy + hr * 0.3f, hx - hr * 0.28f,
                        hy + hr * 0.55f}),
               kWhiteF);
        drawEyes(c, Eyes{hx - hr * 0.55f, hx - hr * 0.05f, hy - hr * 0.25f, hr * 0.2f, true});
        return;
    }
    if (s == "winged" || s == "boss") {
        // The wing tip goes from 1.45 ry above the centre at flap 0 to 0.25 ry above it at flap 1.
        // The wings are drawn before the body, which covers their roots.
        float tipY = cy - ry * (1.45f - 1.2f * flap);
        Rgbaf wing = shade(col, -0.25f);
        inked(c,
              polygon(
                  {cx + rx * 0.05f, cy - ry * 0.3f, cx + rx * 0.75f, cy - ry * 0.1f, cx + rx * 1.25f, tipY}),
              wing, line);
        inked(c,
              polygon({cx - rx * 0.25f, cy - ry * 0.35f, cx + rx * 0.35f, cy - ry * 0.2f, cx + rx * 0.55f,
                       tipY - ry * 0.15f}),
              shade(wing, 0.15f), line);
    }
    if (s == "spiky") {
        // The spikes reach 1.3 rx from the centre, and the body drawn later covers the star's
        // middle. The small turn per frame makes them stir.
        inked(c, star(cx, cy, rx * 1.3f, rx * 0.9f, 9, ph * 0.12f), shade(col, -0.35f), line);
    }
    if (s == "boss") {
        // One horn per side; multiplying by side makes the tips lean outward on both.
        for (float side : {-1.f, 1.f}) {
            float hx = cx + side * rx * 0.45f;
            inked(c,
                  polygon({hx - rx * 0.18f, cy - ry * 0.75f, hx + rx * 0.18f, cy - ry * 0.75f,
                           hx + side * rx * 0.25f, cy - ry * 1.45f}),
                  kTrim, line);
        }
    }
    if (s == "bomb") {
        float r = m * 0.36f;
        inked(c, capsule(cx + r * 0.4f, cy - r * 0.75f, cx + r * 0.75f, cy - r * 1.15f, r * 0.1f),
              Rgbaf{0.6f, 0.45f, 0.3f, 1}, line);
        // The spark's size goes 0.25, 0.325, 0.4, 0.325 of r over the four frames, and it also
        // turns, so the fuse seems to flicker.
        float spark = 0.25f + 0.15f * flap;
        c.fill(star(cx + r * 0.8f, cy - r * 1.2f, r * spark, r * spark * 0.4f, 7, ph * 0.4f),
               Rgbaf{1, 0.85f, 0.25f, 1});
        inked(c, circle(cx, cy, r),
              radial(shade(col, 0.3f), shade(col, -0.45f), cx - r * 0.4f, cy - r * 0.4f, r * 1.5f), line);
        eyes = Eyes{cx - r * 0.55f, cx - r * 0.05f, cy - r * 0.1f, m * 0.08f, true};
    } else if (s == "box") {
        float bw = W * 0.72f, bh = H * 0.62f, bx = cx - bw / 2, by = cy - bh / 2 + H * 0.04f;
        inked(c, box(bx, by, bw, bh, m * 0.08f), vertical(shade(col, 0.3f), shade(col, -0.25f), by, by + bh),
              line);
        // A dark band around the chest from 42% to 58% of its height, with a coin over it as the
        // clasp.
        c.fill(box(bx, by + bh * 0.42f, bw, bh * 0.16f, 0), shade(col, -0.45f));
        coin(c, Box{cx - m * 0.1f, by + bh * 0.36f, m * 0.2f, m * 0.2f}, rgba(Colour{242, 194, 48}));
        eyes = Eyes{bx + bw * 0.22f, bx + bw * 0.5f, by + bh * 0.22f, m * 0.07f};
    } else if (s == "ghost") {
        Sdf shape =
            unite(circle(cx, cy - ry * 0.2f, rx), box(cx - rx, cy - ry * 0.2f, 2 * rx, ry * 1.05f, 0));
        for (int i = 0; i < 4; ++i) {
            // Four bites along the lower edge, half an rx apart and starting at 0.75 rx left of
            // the centre. Odd phases shift them by 0.12 rx, which makes the hem flutter.
            // Subtracting them from the shape before filling lets the outline follow the hem.
            float x = cx - rx + rx * 0.5f * (i * 1.f + 0.5f) + (ph % 2) * rx * 0.12f;
            shape = subtract(shape, circle(x, cy + ry * 0.9f, rx * 0.16f));
        }
        // Filled by hand instead of through inked(), with a fainter outline and a body at 0.88
        // opacity, so that the ghost is slightly see-through.
        c.fill(grow(shape, line), withAlpha(kInk, 0.7f));
        c.fill(shape, body, 0.88f);
    } else {
        // Squash and stretch: at wave 1 the body is 5% wider and 5% flatter, at -1 the reverse, so
        // its area hardly changes. Winged, spiky and boss bodies come here, as does a shape name
        // the branches above do not list.
        float sx = 1 + 0.05f * wave, sy = 1 - 0.05f * wave;
        float brx = (s == "boss" ? rx * 1.1f : rx) * sx, bry = (s == "boss" ? ry * 1.05f : ry) * sy;
        inked(c, ellipse(cx, cy, brx, bry), body, line);
        c.fill(ellipse(cx - brx * 0.3f, cy - bry * 0.55f, brx * 0.35f, bry * 0.18f),
               withAlpha(kWhiteF, 0.3f));
    }
    if (s == "boss") {
        // The boss gets angry eyes and a wide mouth, with four teeth 0.2 rx apart hanging from its
        // upper part.
        eyes = Eyes{cx - rx * 0.55f, cx - rx * 0.05f, cy - ry * 0.15f, m * 0.075f, true};
        c.fill(ellipse(cx - rx * 0.3f, cy + ry * 0.45f, rx * 0.42f, ry * 0.18f), kInk);
        for (int i = 0; i < 4; ++i) {
            float x = cx - rx * 0.62f + i * rx * 0.2f;
            c.fill(
                polygon({x, cy + ry * 0.3f, x + rx * 0.14f, cy + ry * 0.3f, x + rx * 0.07f, cy + ry * 0.48f}),
                kWhiteF);
        }
    } else if (s != "bomb" && s != "box") {
        // The small mouth opens with the wing beat, from 0.08 ry to 0.13 ry in half height. The
        // bomb and the box have none.
        c.fill(ellipse(cx - rx * 0.35f, cy + ry * 0.4f, rx * 0.2f, ry * 0.08f + ry * 0.05f * flap), kInk);
    }
    drawEyes(c, eyes);
}

// Pets fly beside the heroine, facing right.
void pet(Canvas& c, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H), line = std::max(1.f, m / 30);
    Rgbaf col = rgba(p.colour);
    int ph = p.phase % 4;
    float flap = std::array<float, 4>{0, 0.5f, 1, 0.5f}[ph];
    float cx = W / 2, cy = H * 0.55f, r = m * 0.32f;
    // The wing is drawn before the body and moves from r above the centre at flap 0 to half of r
    // at flap 1.
    inked(c, ellipse(cx - r * 0.6f, cy - r * (0.5f + 0.5f * (1 - flap)), r * 0.45f, r * 0.25f),
          withAlpha(kWhiteF, 0.9f), line);
    inked(c, circle(cx, cy, r), vertical(shade(col, 0.35f), shade(col, -0.2f), cy - r, cy + r), line);
    c.fill(circle(cx - r * 0.3f, cy - r * 0.45f, r * 0.18f), withAlpha(kWhiteF, 0.45f));
    // Both eyes lie right of the centre and look right, the mirror of the enemies' faces.
    drawEyes(c, Eyes{cx + r * 0.05f, cx + r * 0.5f, cy - r * 0.1f, r * 0.22f, false, false, 1});
    c.fill(ellipse(cx + r * 0.35f, cy + r * 0.4f, r * 0.15f, r * 0.07f), kInk);
}

// A dragon facing right; with a rider it is the heroine's mount in battle.
void dragon(Canvas& c, float W, float H, Rgbaf col, float flap, bool rider, bool attack, bool dead) {
    float m = std::min(W, H), line = std::max(1.2f, m / 45);
    Rgbaf dark = shade(col, -0.3f), belly = shade(col, 0.45f);
    // Far wing behind the body.
    float tipY = H * (0.04f + 0.78f * flap);
    // The tip swings from 0.04 H at flap 0 to 0.82 H at flap 1, so it passes from above the
    // shoulder to below it. That is why the near wing further down orders the ends of its gradient
    // with min and max.
    inked(c,
          polygon({W * 0.42f, H * 0.5f, W * 0.55f, H * 0.48f, W * 0.36f, tipY + H * 0.02f, W * 0.2f,
                   tipY + H * 0.12f}),
          shade(dark, -0.15f), line);
    // Tail.
    inked(c, polygon({W * 0.33f, H * 0.52f, W * 0.36f, H * 0.7f, W * 0.08f, H * 0.52f}), dark, line);
    // Turned by a further quarter turn to the left, the three-pointed star has its first point
    // facing away from the body as the tail's barb.
    inked(c, star(W * 0.07f, H * 0.51f, m * 0.07f, m * 0.03f, 3, -kPi / 2), dark, line);
    // Legs.
    inked(c, capsule(W * 0.4f, H * 0.7f, W * 0.38f, H * 0.86f, m * 0.04f), dark, line);
    inked(c, capsule(W * 0.56f, H * 0.7f, W * 0.58f, H * 0.86f, m * 0.04f), dark, line);
    // Body, neck and head.
    inked(c, ellipse(W * 0.47f, H * 0.6f, W * 0.22f, H * 0.17f),
          vertical(shade(col, 0.2f), dark, H * 0.43f, H * 0.77f), line);
    c.fill(ellipse(W * 0.5f, H * 0.68f, W * 0.15f, H * 0.07f), belly);
    inked(c, capsule(W * 0.62f, H * 0.56f, W * 0.76f, H * 0.38f, m * 0.075f), col, line);
    inked(c, polygon({W * 0.78f, H * 0.26f, W * 0.7f, H * 0.12f, W * 0.84f, H * 0.24f}), kTrim, line);
    inked(c, ellipse(W * 0.83f, H * 0.33f, W * 0.09f, H * 0.1f),
          vertical(shade(col, 0.3f), col, H * 0.23f, H * 0.43f), line);
    inked(c, ellipse(W * 0.92f, H * 0.37f, W * 0.06f, H * 0.06f), shade(col, 0.1f), line);
    if (attack) {
        c.fill(ellipse(W * 0.95f, H * 0.44f, W * 0.05f, H * 0.1f),
               radial(Rgbaf{1, 1, 0.7f, 1}, Rgbaf{1, 0.45f, 0.1f, 0.9f}, W * 0.95f, H * 0.44f, H * 0.1f));
    }
    // Seen from the side, the head shows one eye, so both centres are the same.
    drawEyes(c, Eyes{W * 0.84f, W * 0.84f, H * 0.3f, m * 0.035f, attack, dead, 1});
    // Near wing in front.
    inked(c, polygon({W * 0.44f, H * 0.52f, W * 0.6f, H * 0.5f, W * 0.46f, tipY, W * 0.3f, tipY + H * 0.1f}),
          vertical(shade(col, 0.15f), dark, std::min(tipY, H * 0.5f), std::max(tipY, H * 0.5f)), line);
    if (!rider) return;
    // The heroine: red hair, blue tunic, leaning forward.
    Rgbaf skin{0.96f, 0.8f, 0.64f, 1}, hair{0.78f, 0.2f, 0.16f, 1}, tunic{0.2f, 0.42f, 0.78f, 1};
    // A dead rider turns grey as a whole; her open eye is left out at the end.
    if (dead) hair = tunic = skin = Rgbaf{0.6f, 0.6f, 0.62f, 1};
    // The hair streams behind the head, its loose end sinking by 0.08 H as the wings go down. It
    // comes first so that the head covers its root.
    inked(c, capsule(W * 0.52f, H * 0.2f, W * 0.38f, H * (0.2f + 0.08f * flap), m * 0.035f), hair, line);
    inked(c, capsule(W * 0.52f, H * 0.44f, W * 0.55f, H * 0.3f, m * 0.06f), tunic, line);
    inked(c, capsule(W * 0.56f, H * 0.34f, W * 0.66f, H * 0.44f, m * 0.025f), skin, line);
    inked(c, circle(W * 0.56f, H * 0.22f, m * 0.075f), skin, line);
    // The cap of hair is a circle slightly larger than the head, cut off at 0.2 H, just above the
    // head's centre, which leaves the face free.
    c.fill(intersect(circle(W * 0.555f, H * 0.21f, m * 0.08f), box(0, 0, W, H * 0.2f, 0)), hair);
    if (!dead) c.fill(circle(W * 0.59f, H * 0.22f, m * 0.012f), kInk);
}

void portrait(Canvas& c, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H), line = std::max(1.5f, m / 80);
    Rgbaf hair = rgba(p.colour), skin{0.96f, 0.8f, 0.64f, 1};
    // One function draws two people: the shape "guide" gets the pointed hat and purple outfit,
    // anything else the long tail of hair and the blue tunic of the rider in dragon().
    bool guide = p.shape == "guide";
    Rgbaf outfit = guide ? Rgbaf{0.3f, 0.25f, 0.55f, 1} : Rgbaf{0.2f, 0.42f, 0.78f, 1};
    float cx = W / 2, hy = H * 0.38f, hr = m * 0.26f;
    c.fill(circle(cx, H * 0.45f, m * 0.48f),
           radial(withAlpha(kWhiteF, 0.25f), withAlpha(kWhiteF, 0), cx, H * 0.45f, m * 0.48f));
    // Hair behind the head comes before the face; the fringe is a second piece laid over the face
    // afterwards.
    inked(c, ellipse(cx, hy + hr * 0.3f, hr * 1.25f, hr * 1.3f), hair, line);
    if (!guide)
        inked(c, capsule(cx + hr * 0.9f, hy - hr * 0.5f, cx + hr * 1.5f, hy + hr * 1.3f, hr * 0.28f), hair,
              line);
    // The shoulders are the top of an ellipse centred just below the picture's lower edge, cut off
    // at that edge.
    inked(c, intersect(ellipse(cx, H * 1.02f, W * 0.45f, H * 0.3f), box(0, 0, W, H, 0)),
          vertical(shade(outfit, 0.2f), shade(outfit, -0.2f), H * 0.72f, H), line);
    inked(c, box(cx - hr * 0.28f, hy + hr * 0.7f, hr * 0.56f, hr * 0.7f, hr * 0.1f), skin, line);
    inked(c, ellipse(cx, hy, hr * 0.85f, hr), skin, line);
    // The clip ends at hy - 0.35 hr, so the hair stays above the eyes, which sit just below hy.
    c.fill(intersect(ellipse(cx, hy - hr * 0.15f, hr * 0.95f, hr * 1.0f), box(0, 0, W, hy - hr * 0.35f, 0)),
           hair);
    drawEyes(c, Eyes{cx - hr * 0.35f, cx + hr * 0.35f, hy + hr * 0.05f, hr * 0.14f, false, false, 0.3f});
    // The mouth is the bottom arc of a thin ring: cutting off what lies above hy + 0.45 hr leaves
    // a smile.
    c.fill(
        intersect(ring(circle(cx, hy + hr * 0.3f, hr * 0.35f), hr * 0.04f), box(0, hy + hr * 0.45f, W, H, 0)),
        kInk);
    if (guide) {
        inked(c,
              polygon({cx - hr * 1.3f, hy - hr * 0.55f, cx + hr * 1.3f, hy - hr * 0.55f, cx + hr * 0.2f,
                       hy - hr * 2.0f}),
              hair, line);
        c.fill(star(cx + hr * 0.2f, hy - hr * 1.2f, hr * 0.2f, hr * 0.08f, 5, 0), Rgbaf{1, 0.9f, 0.4f, 1});
    }
}

// ---- bullets and effects -----------------------------------------------------------------------

void bullet(Canvas& c, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H);
    Rgbaf col = rgba(p.colour);
    int ph = p.phase;
    const std::string& s = p.shape;
    if (s == "bolt") {
        c.fill(ellipse(W / 2, H / 2, W / 2, H / 2),
               radial(withAlpha(col, 0.6f), withAlpha(col, 0), W / 2, H / 2, W / 2));
        // The ends stand half a height in from the sides and the stroke's radius is 0.3 H, so the
        // core keeps 0.2 H clear for the glow.
        c.fill(capsule(H * 0.5f, H / 2, W - H * 0.5f, H / 2, H * 0.3f), col);
        c.fill(capsule(H * 0.6f, H / 2, W - H * 0.45f, H / 2, H * 0.13f), kWhiteF);
    } else if (s == "fireball" || s == "iceball") {
        bool fire = s == "fireball";
        // The ball flies to the right, so its head sits half a height from the right edge and the
        // tail streams left.
        float bx = W - H * 0.5f, r = H * 0.38f;
        for (int i = 0; i < 3; ++i) {
            float y = H / 2 + (i - 1) * H * 0.18f;
            // Hashing phase and strand together gives each strand a new length, 0.55 W to 0.8 W,
            // on each frame, which makes the tail flicker. The factor 7 keeps the three strands of
            // one phase apart from those of the next.
            float len = W * (0.55f + 0.25f * hash01(ph * 7 + i));
            // The middle strand is the thickest, 0.2 H against 0.16 H for the outer ones. Opacity
            // rises from 0 at the tail's end to 0.85 at the head.
            c.fill(capsule(bx - len, y, bx, y, H * (0.2f - 0.04f * std::abs(i - 1))),
                   [=](float x, float) { return withAlpha(col, smooth(bx - len, bx, x) * 0.85f); });
        }
        c.fill(circle(bx, H / 2, r * 1.25f),
               radial(withAlpha(col, 0.5f), withAlpha(col, 0), bx, H / 2, r * 1.25f));
        c.fill(circle(bx, H / 2, r),
               radial(kWhiteF, fire ? Rgbaf{1, 0.8f, 0.2f, 1} : col, bx - r * 0.2f, H / 2 - r * 0.2f, r));
        if (!fire) c.fill(star(bx, H / 2, r * 0.7f, r * 0.25f, 4, ph * 0.3f), withAlpha(kWhiteF, 0.8f));
    } else if (s == "electric") {
        float cx = W / 2, cy = H / 2, r = m * 0.26f;
        c.fill(circle(cx, cy, m / 2), radial(withAlpha(col, 0.55f), withAlpha(col, 0), cx, cy, m / 2));
        // Three arcs 120 degrees apart, each made of two strokes with a kink. They start at 0.8 r,
        // under the core drawn last, and end at 0.46 m, within the glow's 0.5 m. The phase turns
        // them by 0.7 radians per frame.
        for (int k = 0; k < 3; ++k) {
            float a = ph * 0.7f + k * 2 * kPi / 3;
            float x0 = cx + std::cos(a) * r * 0.8f, y0 = cy + std::sin(a) * r * 0.8f;
            float x1 = cx + std::cos(a + 0.35f) * m * 0.34f, y1 = cy + std::sin(a + 0.35f) * m * 0.34f;
            float x2 = cx + std::cos(a - 0.1f) * m * 0.46f, y2 = cy + std::sin(a - 0.1f) * m * 0.46f;
            c.fill(unite(capsule(x0, y0, x1, y1, m * 0.03f), capsule(x1, y1, x2, y2, m * 0.03f)), kWhiteF);
        }
        c.fill(circle(cx, cy, r), radial(kWhiteF, col, cx - r * 0.2f, cy - r * 0.2f, r));
    } else if (s == "blackhole") {
        float cx = W / 2, cy = H / 2;
        c.fill(circle(cx, cy, m / 2), radial(withAlpha(col, 0.7f), withAlpha(col, 0), cx, cy, m / 2));
        // Four curved arms, each ending 0.9 radians further round than it starts. They begin at
        // 0.2 m, so the dark disc of 0.22 m drawn after them hides their inner ends.
        for (int k = 0; k < 4; ++k) {
            float a = ph * 0.4f + k * kPi / 2;
            c.fill(
                capsule(cx + std::cos(a) * m * 0.2f, cy + std::sin(a) * m * 0.2f,
                        cx + std::cos(a + 0.9f) * m * 0.42f, cy + std::sin(a + 0.9f) * m * 0.42f, m * 0.045f),
                shade(col, 0.4f));
        }
        c.fill(circle(cx, cy, m * 0.22f), Rgbaf{0.04f, 0.02f, 0.08f, 1});
        c.fill(ring(circle(cx, cy, m * 0.22f), m * 0.02f), shade(col, 0.6f));
    } else if (s == "meteor") {
        // Flies to the left: the rock leads, its flame trails to the right.
        float bx = W * 0.2f, r = H * 0.34f;
        // The fireball's tail mirrored: the strands start at the rock, end between 0.75 W and 0.97
        // W, and fade from full opacity to none. The middle one is yellow and thickest, the outer
        // two orange.
        for (int i = 0; i < 3; ++i) {
            float y = H / 2 + (i - 1) * H * 0.16f;
            float end = W * (0.75f + 0.22f * hash01(ph * 5 + i));
            Rgbaf flame = i == 1 ? Rgbaf{1, 0.85f, 0.3f, 1} : Rgbaf{1, 0.45f, 0.1f, 1};
            c.fill(capsule(bx, y, end, y, H * (0.22f - 0.05f * std::abs(i - 1))),
                   [=](float x, float) { return withAlpha(flame, 1 - smooth(bx, end, x)); });
        }
        inked(c, circle(bx, H / 2, r),
              radial(shade(col, 0.3f), shade(col, -0.4f), bx - r * 0.3f, H / 2 - r * 0.3f, r * 1.4f), 1.5f);
        c.fill(circle(bx - r * 0.3f, H / 2 + r * 0.2f, r * 0.2f), shade(col, -0.45f));
        c.fill(circle(bx + r * 0.25f, H / 2 - r * 0.3f, r * 0.14f), shade(col, -0.45f));
    } else {  // orb: an enemy shot
        // Also the fallback for a shape name not handled above: glow, coloured ball and white
        // core, the same on each phase.
        float cx = W / 2, cy = H / 2;
        c.fill(circle(cx, cy, m * 0.49f),
               radial(withAlpha(col, 0.55f), withAlpha(col, 0), cx, cy, m * 0.49f));
        c.fill(circle(cx, cy, m * 0.3f), col);
        c.fill(circle(cx, cy, m * 0.14f), kWhiteF);
    }
}

void effect(Canvas& c, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H), cx = W / 2, cy = H / 2;
    Rgbaf col = rgba(p.colour);
    int ph = p.phase;
    float t = ph / 3.f;  // 0 at the first frame of a four-frame animation, 1 at the last
    const std::string& s = p.shape;
    if (s == "ring") {
        // The tint is clear in the middle and strengthens to 0.2 at the rim, so what the ring
        // surrounds stays visible.
        c.fill(circle(cx, cy, m * 0.46f), radial(withAlpha(col, 0), withAlpha(col, 0.2f), cx, cy, m * 0.46f));
        c.fill(ring(circle(cx, cy, m * 0.42f), m * 0.025f), withAlpha(col, 0.85f));
        // Twelve short ticks, one every 30 degrees, slanted by 0.2 radians to suggest turning.
        for (int k = 0; k < 12; ++k) {
            float a = k * kPi / 6, r0 = m * 0.46f, r1 = m * 0.49f;
            c.fill(capsule(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a + 0.2f) * r1,
                           cy + std::sin(a + 0.2f) * r1, m * 0.012f),
                   withAlpha(col, 0.8f));
        }
    } else if (s == "shield") {
        c.fill(circle(cx, cy, m * 0.46f),
               radial(withAlpha(col, 0.08f), withAlpha(col, 0.35f), cx, cy, m * 0.46f));
        // The rim fades with the phase, from 0.85 opacity at phase 0 to 0.25 at phase 3.
        c.fill(ring(circle(cx, cy, m * 0.46f), m * 0.018f), withAlpha(shade(col, 0.3f), 0.85f - 0.2f * ph));
        float a = -2.2f + ph * 0.3f;
        // A circle centred on the thin ring cuts a short arc out of it: a gleam that starts at the
        // upper left and moves clockwise by 0.3 radians per frame.
        c.fill(intersect(ring(circle(cx, cy, m * 0.38f), m * 0.02f),
                         circle(cx + std::cos(a) * m * 0.38f, cy + std::sin(a) * m * 0.38f, m * 0.18f)),
               withAlpha(kWhiteF, 0.7f));
    } else if (s == "speedlines") {
        for (int k = 0; k < 9; ++k) {
            // Height and length depend on the line's index alone, so a line keeps both from frame
            // to frame and only x moves. The different factors keep the three values of one line
            // unrelated.
            float y = H * (0.08f + 0.84f * hash01(k * 13 + 1));
            float len = W * (0.3f + 0.4f * hash01(k * 31 + 7));
            // Each frame moves the line by 0.23 W. Wrapping at W - len / 2 keeps at least half of
            // it inside the picture.
            float x = std::fmod(W * hash01(k * 17 + 3) + ph * W * 0.23f, W - len * 0.5f);
            c.fill(capsule(x, y, x + len, y, std::max(1.f, H * 0.012f)),
                   [=](float px, float) { return withAlpha(col, 0.3f + 0.6f * smooth(x, x + len, px)); });
        }
    } else if (s == "trail") {
        // Shortens the flame to as little as 0.7 of its full length by phase. Both layers grow
        // more opaque to the right, where the trail begins, and fade out to the left.
        float flick = 0.85f + 0.15f * std::sin(ph * 1.7f);
        c.fill(ellipse(W * 0.55f, cy, W * 0.45f * flick, H * 0.4f),
               [=](float x, float) { return withAlpha(col, 0.8f * smooth(0, W, x)); });
        c.fill(ellipse(W * 0.65f, cy, W * 0.3f * flick, H * 0.18f),
               [=](float x, float) { return withAlpha(kWhiteF, 0.8f * smooth(W * 0.3f, W, x)); });
    } else if (s == "flash") {
        c.fill(circle(cx, cy, m / 2), radial(kWhiteF, withAlpha(col, 0), cx, cy, m / 2));
    } else if (s == "fog") {
        for (int k = 0; k < 5; ++k) {
            // Five soft discs evenly spaced on a small circle turn slowly with the phase; their
            // radii, 0.2 m to 0.26 m, differ by index and stay the same across frames.
            float a = ph * 0.4f + k * 2 * kPi / 5;
            float x = cx + std::cos(a) * m * 0.18f, y = cy + std::sin(a) * m * 0.18f,
                  r = m * (0.2f + 0.06f * hash01(k));
            c.fill(circle(x, y, r), radial(withAlpha(col, 0.45f), withAlpha(col, 0), x, y, r));
        }
    } else if (s == "spark") {
        // Over the four frames the rays grow from 0.2 m to 0.48 m while their opacity drops from 1
        // to 0.4. Odd rays are 60% as long as even ones.
        float len = m * (0.2f + 0.28f * t), fade = 1 - 0.6f * t;
        for (int k = 0; k < 8; ++k) {
            float a = k * kPi / 4 + ph * 0.2f, r = k % 2 ? len * 0.6f : len;
            c.fill(capsule(cx + std::cos(a) * m * 0.08f, cy + std::sin(a) * m * 0.08f, cx + std::cos(a) * r,
                           cy + std::sin(a) * r, m * 0.035f),
                   withAlpha(col, fade));
        }
        c.fill(circle(cx, cy, m * (0.16f - 0.08f * t)), withAlpha(kWhiteF, fade));
    } else if (s == "puff") {
        for (int k = 0; k < 6; ++k) {
            // Six discs drift outward as they swell and thin out: distance 0.12 m, radius 0.16 m
            // and opacity 0.7 at phase 0 become 0.26 m, 0.2 m and 0.45 at phase 1.
            float a = k * kPi / 3, d = m * (0.12f + 0.14f * ph), r = m * (0.16f + 0.04f * ph);
            float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
            c.fill(circle(x, y, r), radial(withAlpha(col, 0.7f - 0.25f * ph), withAlpha(col, 0), x, y, r));
        }
    } else if (s == "explosion") {
        // The blast grows from 0.16 m at phase 0 to 0.37 m at phase 3, where the star's points at
        // 1.3 r reach 0.481 m and still fit in the half side of 0.5 m. Meanwhile the colours go
        // from hot to smoke, and from phase 2 a smoke ring is added.
        float r = m * (0.16f + 0.07f * ph);
        Rgbaf hot{1, 0.95f, 0.6f, 1}, smoke{0.35f, 0.3f, 0.3f, 1};
        Rgbaf outer = mix(col, smoke, t);
        c.fill(star(cx, cy, r * 1.3f, r * 0.9f, 10, ph * 0.3f), withAlpha(outer, 0.9f - 0.4f * t));
        c.fill(circle(cx, cy, r), radial(mix(hot, col, t), withAlpha(outer, 0.85f - 0.5f * t), cx, cy, r));
        if (ph >= 2) c.fill(ring(circle(cx, cy, r * 1.22f), m * 0.025f), withAlpha(smoke, 0.5f));
    } else {  // sparkle
        for (int k = 0; k < 5; ++k) {
            // The stars move outward and shrink, from 0.18 m at phase 0 to 0.105 m at phase 3, as
            // they fade; white and coloured ones alternate.
            float a = k * 2 * kPi / 5 + 0.3f, d = m * (0.05f + 0.12f * ph), r = m * (0.18f - 0.025f * ph);
            float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
            c.fill(star(x, y, r, r * 0.25f, 4, 0), withAlpha(k % 2 ? kWhiteF : col, 1 - 0.2f * ph));
        }
    }
}

// ---- interface pieces --------------------------------------------------------------------------

void button(Canvas& c, Captions& captions, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H);
    Rgbaf col = rgba(p.colour);
    // A button with an emblem is round when its sides are nearly equal: 100 by 110 differs by 10,
    // under the limit of 20, while 100 by 130 gets the rounded box. Without an emblem it is always
    // the box.
    bool round = !p.shape.empty() && std::abs(W - H) < m * 0.2f;
    float line = std::max(1.5f, m / 30);
    // The inset of line + 1 leaves room for the outline, which grows the shape by line, and one
    // pixel to spare.
    Sdf shape = round ? ellipse(W / 2, H / 2, W / 2 - line - 1, H / 2 - line - 1)
                      : box(line + 1, line + 1, W - 2 * line - 2, H - 2 * line - 2, std::min(H * 0.3f, 20.f));
    c.fill(grow(shape, line), kInk);
    c.fill(shape, vertical(shade(col, 0.3f), shade(col, -0.25f), 0, H));
    // A gloss over the upper 45%, shrunk by the line width so that it stays off the edge.
    c.fill(intersect(grow(shape, -line), box(0, 0, W, H * 0.45f, 0)), withAlpha(kWhiteF, 0.18f));
    c.fill(ring(grow(shape, -line * 0.8f), std::max(0.6f, line * 0.35f)), withAlpha(kWhiteF, 0.35f));
    if (!p.shape.empty()) {
        float inset = m * 0.14f;
        Rgbaf ink = p.shape == "bomb" ? col : kWhiteF;
        emblem(c, captions, p.shape, Box{inset, inset, W - 2 * inset, H - 2 * inset}, ink);
    }
    if (!p.caption.empty())
        captions.draw(c, p.caption, int(W * 0.08f), int(H * 0.12f), int(W * 0.84f), int(H * 0.76f), kWhiteF);
}

void panel(Canvas& c, Captions& captions, const Picture& p) {
    float W = p.width, H = p.height, m = std::min(W, H);
    Rgbaf col = rgba(p.colour);
    // The border is a fortieth of the shorter side within 1.5 to 4 pixels: 100 gives 2.5, and 160
    // or more gives 4.
    float radius = std::min(16.f, m * 0.2f), border = std::clamp(m / 40, 1.5f, 4.f);
    Sdf outer = box(1, 1, W - 2, H - 2, radius);
    // The whole panel is filled with the border colour, and the inner shape then covers all but
    // the edge. At 0.96 opacity a trace of the gold shows through.
    c.fill(outer, shade(kTrim, -0.1f));
    Sdf inner = grow(outer, -border);
    c.fill(inner, vertical(shade(col, 0.12f), shade(col, -0.15f), 0, H), 0.96f);
    // Small panels skip the second, inner line, which would crowd them.
    if (m > 60) c.fill(ring(grow(outer, -border * 2.5f), 0.7f), withAlpha(kTrim, 0.35f));
    if (!p.caption.empty()) {
        // The title band takes 16% of the height, up to 56 pixels: 32 for a panel 200 high, 56
        // from 350 on. The caption's box sits 2 pixels inside it at top and bottom.
        float th = std::min(56.f, H * 0.16f);
        c.fill(box(W * 0.12f, border * 2 + 4, W * 0.76f, th, th / 2), withAlpha(shade(col, -0.4f), 0.8f));
        captions.draw(c, p.caption, int(W * 0.14f), int(border * 2 + 6), int(W * 0.72f), int(th - 4),
                      Rgbaf{1, 0.91f, 0.63f, 1});
    }
}

void part(Canvas& c, Captions& captions, const Part& part) {
    Rgbaf col = rgba(part.colour);
    // The type is either "text" or the name of an emblem. A part's position and size are used
    // directly as canvas pixels, not as fractions of the picture.
    if (part.type == "text")
        captions.draw(c, part.text, part.x, part.y, part.width, part.height, col, alignFrom(part.align));
    else
        emblem(c, captions, part.type,
               Box{float(part.x), float(part.y), float(part.width), float(part.height)}, col);
}

void background(Canvas& c, Captions& captions, const Picture& p) {
    float W = p.width, H = p.height;
    Rgbaf col = rgba(p.colour);
    // Everything repeats every W pixels, so tiles laid side by side join without a seam.
    auto wave = [W](float x, std::initializer_list<std::pair<int, float>> terms, float seed) {
        float v = 0;
        // Each pair is a count of cycles across W and a height in pixels: {2, 30} swings 30 pixels
        // up and down twice. The count must be a whole number, or the ridge would not meet itself
        // at the seam. The seed shifts each term differently and so changes the outline.
        for (auto [k, a] : terms) v += a * std::sin(2 * kPi * k * x / W + seed * k);
        return v;
    };
    struct Palette {
        Rgbaf top, horizon, far, near, ground;
    };
    const Palette palettes[3] = {
        {shade(col, -0.35f),
         shade(col, 0.55f),
         {0.45f, 0.55f, 0.75f, 1},
         {0.3f, 0.62f, 0.3f, 1},
         {0.22f, 0.45f, 0.2f, 1}},
        {shade(col, -0.5f),
         shade(col, 0.45f),
         {0.55f, 0.4f, 0.55f, 1},
         {0.55f, 0.42f, 0.3f, 1},
         {0.4f, 0.3f, 0.2f, 1}},
        {shade(col, -0.6f),
         shade(col, 0.1f),
         {0.15f, 0.2f, 0.38f, 1},
         {0.12f, 0.25f, 0.25f, 1},
         {0.08f, 0.16f, 0.16f, 1}},
    };
    const std::string& s = p.shape;
    // Landscapes go through the three palettes by phase, so phase 4 uses the second; the title
    // takes the dark one and other shapes the first.
    int pal = s == "landscape" ? p.phase % 3 : s == "title" ? 2 : 0;
    const Palette& P = palettes[pal];
    bool night = pal == 2;
    bool hills = s == "landscape";
    // Landscapes that share a palette still get different ridges: phases 0 and 3 both use the
    // first, with seeds of 1.3 and 7.6.
    float seed = 1.3f + p.phase * 2.1f;

    c.paintAll([&](float x, float y) {
        // The exponent holds the upper colour longer: halfway down, the mix is 0.41 and not 0.5.
        Rgbaf sky = mix(P.top, P.horizon, std::pow(y / H, 1.3f));
        // Stars are single pixels whose hash passes the threshold, about 15 in 10,000, in the
        // upper 70% of a night sky. They depend on position alone, so they do not change with the
        // phase.
        if (night && hash01(uint32_t(x) * 7919u + uint32_t(y) * 104729u) > 0.9985f && y < H * 0.7f)
            sky = shade(sky, 0.9f);
        if (hills) {
            // The ridge line lies around 55% of the height. Blending over the two pixels around it
            // softens its edge, and the near hills are mixed in afterwards so that they cover the
            // far ones.
            float far = H * 0.55f + wave(x, {{2, 30}, {3, 22}, {7, 8}}, seed);
            sky = mix(sky, P.far, smooth(far - 1, far + 1, y));
            float near = H * 0.76f + wave(x, {{3, 24}, {5, 14}, {11, 5}}, seed * 1.7f);
            sky = mix(sky, mix(P.near, P.ground, (y - near) / (H - near)), smooth(near - 1, near + 1, y));
        }
        return sky;
    });
    // Clouds drift across and wrap at the edges.
    int clouds = night ? 3 : 7;
    for (int k = 0; k < clouds; ++k) {
        // The phase enters the hash for x alone, so a cloud keeps its height and size between
        // phases but stands elsewhere.
        float x = W * hash01(k * 11 + p.phase * 101 + 5), y = H * (0.1f + 0.35f * hash01(k * 23 + 9));
        float r = H * (0.04f + 0.04f * hash01(k * 3 + 1));
        Sdf puff = unite(unite(ellipse(x, y, r * 2.2f, r), circle(x - r * 0.8f, y - r * 0.4f, r * 0.9f)),
                         circle(x + r * 0.6f, y - r * 0.6f, r));
        // Takes the nearest of the cloud and its copies one width to either side, so a cloud cut
        // by one edge goes on at the other. With W = 1000 and a cloud at x = 990, pixel 5 is also
        // tested as 1005, which lies 15 from its centre.
        Sdf wrapped = [puff, W](float px, float py) {
            return std::min({puff(px, py), puff(px - W, py), puff(px + W, py)});
        };
        c.fill(wrapped, withAlpha(night ? Rgbaf{0.5f, 0.55f, 0.7f, 1} : kWhiteF, night ? 0.35f : 0.8f));
    }
    if (night) {
        float mx = W * (s == "title" ? 0.9f : 0.78f), my = H * 0.2f, r = H * 0.08f;
        c.fill(circle(mx, my, r * 2.2f),
               radial(Rgbaf{1, 1, 0.85f, 0.3f}, Rgbaf{1, 1, 0.85f, 0}, mx, my, r * 2.2f));
        // The crescent is the moon's disc minus a slightly smaller one moved to the right.
        c.fill(subtract(circle(mx, my, r), circle(mx + r * 0.45f, my - r * 0.2f, r * 0.85f)),
               Rgbaf{1, 0.97f, 0.8f, 1});
    } else if (hills) {
        float sx = W * 0.18f, sy = H * 0.18f, r = H * 0.07f;
        c.fill(circle(sx, sy, r * 2.5f),
               radial(Rgbaf{1, 0.95f, 0.7f, 0.5f}, Rgbaf{1, 0.95f, 0.7f, 0}, sx, sy, r * 2.5f));
        c.fill(circle(sx, sy, r), Rgbaf{1, 0.93f, 0.6f, 1});
    }
    if (s == "title") {
        // dragon() places itself relative to a canvas's full size from its top left corner, so the
        // mount is painted on a canvas of its own and then copied, centred, into the title. It
        // starts at 36% of the height, below the caption's box, which ends at 32%.
        Canvas mount(int(W * 0.42f), int(H * 0.42f));
        dragon(mount, mount.width(), mount.height(), Rgbaf{0.85f, 0.3f, 0.2f, 1}, 0.2f, true, false, false);
        c.draw(mount, int(W * 0.5f - mount.width() / 2), int(H * 0.36f));
        captions.draw(c, p.caption, int(W * 0.1f), int(H * 0.06f), int(W * 0.8f), int(H * 0.26f),
                      Rgbaf{1, 0.85f, 0.35f, 1}, Align::center, 140);
    }
}

using Painter = void (*)(Canvas&, Captions&, const Picture&);

// The table is built on the first call and kept. draw() and knowsKind() both read it, so a new
// kind needs just an entry here. Painter is a plain function pointer, so the lambdas must not
// capture anything.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = {
        {"button", button},
        {"panel", panel},
        {"frame",
         [](Canvas& c, Captions& captions, const Picture& p) {
             // A hollow frame: whatever sits under it shows through; a plate on the left names it.
             float W = p.width, H = p.height, plate = W * 0.16f;
             Rgbaf col = rgba(p.colour);
             // Only a ring is filled, so the middle stays transparent apart from the plate.
             c.fill(ring(box(2, 2, W - 4, H - 4, H * 0.25f), 2.5f), col);
             c.fill(box(0, 0, plate, H, H * 0.25f), vertical(shade(col, -0.5f), shade(col, -0.7f), 0, H));
             c.fill(ring(box(1, 1, plate - 2, H - 2, H * 0.25f), 1.2f), col);
             captions.draw(c, p.caption, 4, 2, int(plate) - 8, int(H) - 4, col);
         }},
        {"bar",
         [](Canvas& c, Captions&, const Picture& p) {
             float W = p.width, H = p.height;
             Rgbaf col = rgba(p.colour);
             Sdf shape = box(0.5f, 0.5f, W - 1, H - 1, H / 2);
             // The shape "frame" gives the dark track with a pale rim; anything else gives the
             // glossy filling. Both use the same outline, so the two pictures line up when laid
             // over each other at one size.
             if (p.shape == "frame") {
                 c.fill(shape, withAlpha(col, 0.85f));
                 c.fill(ring(grow(shape, -1), 0.8f), Rgbaf{0.9f, 0.9f, 0.9f, 1});
             } else {
                 c.fill(shape, vertical(shade(col, 0.35f), shade(col, -0.25f), 0, H));
                 c.fill(intersect(shape, box(0, 0, W, H * 0.35f, 0)), withAlpha(kWhiteF, 0.25f));
             }
         }},
        {"text",
         [](Canvas& c, Captions& captions, const Picture& p) {
             captions.draw(c, p.caption, 2, 2, p.width - 4, p.height - 4, rgba(p.colour), alignFrom(p.align),
                           96);
         }},
        {"mark",
         [](Canvas& c, Captions& captions, const Picture& p) {
             float W = p.width, H = p.height;
             Sdf pill = box(1, 1, W - 2, H - 2, H / 2);
             c.fill(grow(pill, 0), shade(rgba(p.colour), -0.45f));
             c.fill(grow(pill, -2), rgba(p.colour));
             c.fill(ring(grow(pill, -4), 1), withAlpha(kWhiteF, 0.7f));
             // The text starts 0.35 H from each end to keep clear of the round caps.
             captions.draw(c, p.caption, int(H * 0.35f), int(H * 0.14f), int(W - H * 0.7f), int(H * 0.72f),
                           kWhiteF);
         }},
        {"banner",
         [](Canvas& c, Captions& captions, const Picture& p) {
             float W = p.width, H = p.height;
             Rgbaf col = rgba(p.colour), tail = shade(col, -0.35f);
             // The tails reach in to 0.16 W while the front box starts at 0.1 W, so the box, drawn
             // later, hides their inner ends. The corner at 0.06 W and 0.62 H cuts the notch into
             // each outer end.
             inked(c,
                   polygon({0, H * 0.35f, W * 0.16f, H * 0.35f, W * 0.16f, H * 0.9f, 0, H * 0.9f, W * 0.06f,
                            H * 0.62f}),
                   tail, 2);
             inked(c,
                   polygon({W, H * 0.35f, W * 0.84f, H * 0.35f, W * 0.84f, H * 0.9f, W, H * 0.9f, W * 0.94f,
                            H * 0.62f}),
                   tail, 2);
             inked(c, box(W * 0.1f, H * 0.15f, W * 0.8f, H * 0.62f, H * 0.08f),
                   vertical(shade(col, 0.3f), shade(col, -0.2f), 0, H), 3);
             c.fill(ring(box(W * 0.1f + 6, H * 0.15f + 6, W * 0.8f - 12, H * 0.62f - 12, H * 0.05f), 1.5f),
                    withAlpha(kWhiteF, 0.6f));
             captions.draw(c, p.caption, int(W * 0.14f), int(H * 0.19f), int(W * 0.72f), int(H * 0.54f),
                           kWhiteF, Align::center, 120);
         }},
        {"note",
         [](Canvas& c, Captions& captions, const Picture& p) {
             float W = p.width, H = p.height;
             // The pointer's base at 0.7 H lies inside the bubble, which reaches below 0.8 H;
             // uniting them first gives one outline around both.
             Sdf bubble = unite(box(2, 2, W - 4, H * 0.8f, H * 0.15f),
                                polygon({W * 0.12f, H * 0.7f, W * 0.3f, H * 0.7f, W * 0.1f, H - 2}));
             inked(c, bubble, rgba(p.colour), 2);
             captions.draw(c, p.caption, int(W * 0.06f), int(H * 0.08f), int(W * 0.88f), int(H * 0.66f),
                           Rgbaf{0.23f, 0.16f, 0.06f, 1}, Align::center, 64, false);
         }},
        {"icon",
         [](Canvas& c, Captions& captions, const Picture& p) {
             emblem(c, captions, p.shape, Box{1, 1, p.width - 2.f, p.height - 2.f}, rgba(p.colour));
         }},
        {"item",
         [](Canvas& c, Captions& captions, const Picture& p) {
             Box b{0, 0, float(p.width), float(p.height)};
             // The glow fills the whole picture and goes first; the emblem takes the middle 80%,
             // leaving a halo around it.
             glow(c, b, rgba(p.colour), 0.45f);
             emblem(c, captions, p.shape, Box{b.w * 0.1f, b.h * 0.1f, b.w * 0.8f, b.h * 0.8f},
                    rgba(p.colour));
         }},
        {"enemy", [](Canvas& c, Captions&, const Picture& p) { enemy(c, p); }},
        {"pet", [](Canvas& c, Captions&, const Picture& p) { pet(c, p); }},
        {"hero",
         [](Canvas& c, Captions&, const Picture& p) {
             bool dead = p.shape == "dead", attack = p.shape == "attack";
             // Dead wings hang low, with their tips at 0.66 H, and attacking wings are raised, at
             // about 0.24 H; both ignore the phase. Otherwise the wings beat in the same four-step
             // cycle as the enemies'.
             float flap = dead ? 0.8f : attack ? 0.25f : std::array<float, 4>{0, 0.5f, 1, 0.5f}[p.phase % 4];
             dragon(c, p.width, p.height, rgba(p.colour), flap, true, attack, dead);
         }},
        {"dragon",
         [](Canvas& c, Captions&, const Picture& p) {
             dragon(c, p.width, p.height, rgba(p.colour), 0.25f, false, false, false);
         }},
        {"portrait", [](Canvas& c, Captions&, const Picture& p) { portrait(c, p); }},
        {"bullet", [](Canvas& c, Captions&, const Picture& p) { bullet(c, p); }},
        {"effect", [](Canvas& c, Captions&, const Picture& p) { effect(c, p); }},
        {"decor",
         [](Canvas& c, Captions&, const Picture& p) {
             float W = p.width, H = p.height;
             bool across = p.shape != "dots_v";
             float r = (across ? H : W) * 0.32f;
             for (int k = 0; k < 3; ++k) {
                 // The three dots sit in the middle of equal thirds, at 1/6, 1/2 and 5/6 of the
                 // length, in a row unless the shape is "dots_v".
                 float t = (k + 0.5f) / 3;
                 inked(c, circle(across ? W * t : W / 2, across ? H / 2 : H * t, r), rgba(p.colour), 1.5f);
             }
         }},
        {"background", background},
    };
    return table;
}

}  // namespace

bool Artist::knowsKind(const std::string& kind) {
    return painters().count(kind) != 0;
}

// An unknown kind leaves the canvas untouched, sets error and returns false; on success error is
// not written.
bool Artist::draw(const Picture& p, Canvas& canvas, std::string& error) {
    auto it = painters().find(p.kind);
    if (it == painters().end()) {
        error = p.name + ": unknown kind \"" + p.kind + "\"";
        return false;
    }
    // Must come before the painter runs, since both the painter and the parts draw text through
    // captions_, which would otherwise still carry the previous picture's name.
    captions_.setPicture(p.name);
    it->second(canvas, captions_, p);
    // Parts go over the finished picture in their listed order, so a later part covers an earlier
    // one.
    for (const Part& x : p.parts) part(canvas, captions_, x);
    return true;
}

void Artist::drawDigits(const DigitStrip& strip, Canvas& canvas) {
    captions_.setPicture(strip.name);
    captions_.drawDigits(canvas, strip.cellWidth, rgba(strip.colour));
}

}  // namespace contentgen
