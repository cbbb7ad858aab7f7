// Drawing straight into a 32-bit XRGB frame in memory, pixel for pixel as SDL's software
// renderer draws the same thing, without its overheads: it blends each plain-colour triangle
// through a scratch surface the size of the triangle's bounding box, and tests every pixel of a
// textured triangle's box through generic format code. Pure pixel code, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"
#include "engine/render/triangle_spans.h"

namespace engine {

// A texture's pixels as ARGB8888, rows packed.
struct Texels {
  const uint32_t* argb = nullptr;
  int width = 0, height = 0;
};

// A 32-bit XRGB frame and the rectangle drawing is clipped to.
struct FramePixels {
  uint32_t* xrgb = nullptr;
  int pitch = 0;  // in pixels
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};

// Blends rows of one colour as the renderer blends a plain-colour triangle: straight alpha,
// out = (colour x a >> 8) + (pixel x (255 - a) >> 8), exact at a = 0 and 255.
void BlendSpans(const std::vector<PixelSpan>& spans, const FramePixels& frame, Rgba8 colour);

// Blends the triangle with corners `at` (frame pixels as handed to the renderer) and texture
// coordinates `uv` (0..1, origin top-left) as the renderer does: corners truncated to whole
// pixels, the top-left rule, the nearest texel, every texel modulated by `tint`, straight alpha.
void BlendTexturedTriangle(const Texels& source, const Vec2 (&uv)[3], const FramePixels& frame, const Vec2 (&at)[3],
                           Rgba8 tint);

}  // namespace engine
