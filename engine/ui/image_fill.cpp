#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// The sweep is worked out for one standard case: starting straight down from the centre and
// turning clockwise. Quadrant k runs from direction kStart[k] to kEnd[k]; a point of it is
// centre + s * start + t * end with s and t in 0..0.5.
constexpr Vec2 kStart[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
constexpr Vec2 kEnd[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
constexpr Vec2 kCentre{0.5f, 0.5f};

// Maps a point of the standard case to the image: mirrored for anticlockwise, then turned by
// quarter turns so "down" becomes the chosen origin side.
Vec2 ToImage(Vec2 p, int origin, bool clockwise) {
  Vec2 d = p - kCentre;
  if (!clockwise) d.x = -d.x;
  switch (origin) {
    case 1: d = {-d.y, d.x}; break;   // right
    case 2: d = {-d.x, -d.y}; break;  // top
    case 3: d = {d.y, -d.x}; break;   // left
    default: break;                   // bottom
  }
  return kCentre + d;
}

// A rectangle of quadrant k given in (s, t), as an image rectangle.
Rect QuadrantPart(int k, float s0, float s1, float t0, float t1, int origin, bool clockwise) {
  Vec2 a = ToImage(kCentre + kStart[k] * s0 + kEnd[k] * t0, origin, clockwise);
  Vec2 b = ToImage(kCentre + kStart[k] * s1 + kEnd[k] * t1, origin, clockwise);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void Radial(std::vector<Rect>& out, int origin, float amount, bool clockwise, int strips) {
  const float sweep = amount * 2 * kPi;
  const float quarter = kPi / 2;
  for (int k = 0; k < 4; ++k) {
    const float angle = sweep - quarter * static_cast<float>(k);  // how far into quadrant k
    if (angle <= 0) break;
    if (angle >= quarter) {
      out.push_back(QuadrantPart(k, 0, 0.5f, 0, 0.5f, origin, clockwise));
      continue;
    }
    // Inside the quadrant the sweep covers t < s * tan(angle). Slice across the shallower
    // direction so every step of the staircase is at most one strip high.
    const float slope = std::tan(angle);
    const float step = 0.5f / static_cast<float>(strips);
    for (int i = 0; i < strips; ++i) {
      const float a0 = step * static_cast<float>(i), a1 = a0 + step, mid = (a0 + a1) * 0.5f;
      if (angle <= quarter / 2) {
        const float tMax = std::min(0.5f, mid * slope);
        if (tMax > 0) out.push_back(QuadrantPart(k, a0, a1, 0, tMax, origin, clockwise));
      } else {
        const float sMin = std::min(0.5f, mid / slope);
        if (sMin < 0.5f) out.push_back(QuadrantPart(k, sMin, 0.5f, a0, a1, origin, clockwise));
      }
    }
    break;
  }
}

}  // namespace

std::vector<Rect> FillPieces(FillMethod method, int origin, float amount, bool clockwise, int strips) {
  std::vector<Rect> out;
  if (!(amount > 0)) return out;  // NaN too
  amount = std::min(amount, 1.0f);
  if (amount >= 1) {
    out.push_back({0, 0, 1, 1});
    return out;
  }
  switch (method) {
    case FillMethod::Horizontal:
      out.push_back(origin == 1 ? Rect{1 - amount, 0, amount, 1} : Rect{0, 0, amount, 1});
      break;
    case FillMethod::Vertical:
      out.push_back(origin == 1 ? Rect{0, 1 - amount, 1, amount} : Rect{0, 0, 1, amount});
      break;
    case FillMethod::Radial360:
      Radial(out, std::clamp(origin, 0, 3), amount, clockwise, std::max(strips, 1));
      break;
  }
  return out;
}

}  // namespace engine::ui
