#include "engine/render/memory_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace engine {

namespace {

int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }  // d > 0

// Texel corners: truncated, and those on the far edge pulled in by one, since the interpolation
// reaches the largest coordinate itself.
void TexelCorners(const Vec2 (&uv)[3], int size, bool vertical, int64_t (&out)[3]) {
  for (int i = 0; i < 3; ++i) {
    const float t = vertical ? uv[i].y : uv[i].x;
    out[i] = static_cast<int64_t>(std::clamp(t * static_cast<float>(size), -float(1 << 20), float(1 << 20)));
    out[i] = std::max<int64_t>(out[i], 0);  // texture coordinates below 0 read the first texel
  }
  const int64_t lo = std::min({out[0], out[1], out[2]}), hi = std::max({out[0], out[1], out[2]});
  if (hi > lo)
    for (int64_t& v : out)
      if (v == hi) --v;
}

// numerator / d, exactly, as the numerator grows by `step` at a time (numerator >= 0, d > 0).
struct Stepper {
  int64_t q, r, stepQ, stepR, d;
  Stepper(int64_t numerator, int64_t step, int64_t divisor)
      : q(numerator / divisor), r(numerator % divisor), stepQ(FloorDiv(step, divisor)),
        stepR(step - FloorDiv(step, divisor) * divisor), d(divisor) {}
  void Next() {
    q += stepQ;
    r += stepR;
    if (r >= d) r -= d, ++q;
  }
};

}  // namespace

void BlendTexturedTriangle(const Texels& source, const Vec2 (&uv)[3], const FramePixels& frame, const Vec2 (&at)[3],
                           Rgba8 tint) {
  if (!source.argb || source.width <= 0 || source.height <= 0) return;
  TriangleCoverage t;
  if (!t.Set(at, frame.clipX, frame.clipY, frame.clipWidth, frame.clipHeight)) return;
  const int64_t area = t.area();

  int64_t sx[3], sy[3];
  TexelCorners(uv, source.width, false, sx);
  TexelCorners(uv, source.height, true, sy);
  // The texel at a pixel: the corners' texels weighted by the edge functions opposite them,
  // over the area, with corner 2's weight written as area - the other two.
  const int64_t s2s0x = sx[0] - sx[2], s2s1x = sx[1] - sx[2], s2s0y = sy[0] - sy[2], s2s1y = sy[1] - sy[2];
  const int64_t du = t.WeightStep(0) * s2s0x + t.WeightStep(1) * s2s1x;
  const int64_t dv = t.WeightStep(0) * s2s0y + t.WeightStep(1) * s2s1y;
  const unsigned tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;

  int64_t from = 0, to = 0;
  for (int64_t y = t.firstRow(); y < t.endRow(); ++y) {
    if (!t.Row(y, from, to)) continue;
    const int64_t w0 = t.Weight(0, from, y), w1 = t.Weight(1, from, y);
    // The texel coordinate is numerator / area, the numerator growing by a constant each pixel:
    // keep quotient and remainder instead of dividing at every pixel. Inside the triangle the
    // numerator is a sum of non-negative texel coordinates, so truncating is flooring.
    Stepper u(w0 * s2s0x + w1 * s2s1x + sx[2] * area, du, area);
    Stepper v(w0 * s2s0y + w1 * s2s1y + sy[2] * area, dv, area);
    uint32_t* row = frame.xrgb + y * frame.pitch;
    for (int64_t x = from; x <= to; ++x, u.Next(), v.Next()) {
      const uint32_t p = source.argb[std::clamp<int64_t>(v.q, 0, source.height - 1) * source.width +
                                     std::clamp<int64_t>(u.q, 0, source.width - 1)];
      unsigned a = (p >> 24) * ta / 255;
      if (a == 0) continue;  // blends to what is there
      unsigned r = ((p >> 16) & 0xff) * tr / 255, g = ((p >> 8) & 0xff) * tg / 255, b = (p & 0xff) * tb / 255;
      if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
      const uint32_t q = row[x];
      const unsigned keep = 255 - a;
      r += keep * ((q >> 16) & 0xff) / 255;
      g += keep * ((q >> 8) & 0xff) / 255;
      b += keep * (q & 0xff) / 255;
      row[x] = r << 16 | g << 8 | b;
    }
  }
}

void BlendSpans(const std::vector<PixelSpan>& spans, const FramePixels& frame, Rgba8 colour) {
  const uint32_t a = colour.a, keep = 255 - a;
  if (a == 0) return;
  const uint32_t solid = uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
  const uint32_t r = colour.r * a >> 8, g = colour.g * a >> 8, b = colour.b * a >> 8;
  for (const PixelSpan& s : spans) {
    const int from = std::max(s.x, frame.clipX), to = std::min(s.x + s.width, frame.clipX + frame.clipWidth);
    if (s.y < frame.clipY || s.y >= frame.clipY + frame.clipHeight || from >= to) continue;
    uint32_t* row = frame.xrgb + static_cast<std::ptrdiff_t>(s.y) * frame.pitch;
    if (a == 255) {
      std::fill(row + from, row + to, solid);
      continue;
    }
    for (int x = from; x < to; ++x) {
      const uint32_t q = row[x];
      row[x] = (r + (((q >> 16) & 0xff) * keep >> 8)) << 16 | (g + (((q >> 8) & 0xff) * keep >> 8)) << 8 |
               (b + ((q & 0xff) * keep >> 8));
    }
  }
}

}  // namespace engine
