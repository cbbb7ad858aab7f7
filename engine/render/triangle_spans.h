// The pixels SDL's software rasteriser covers for a triangle, as one horizontal run per row.
// That rasteriser blends every plain triangle through a scratch surface of the triangle's
// bounding box, which costs far more than the pixels it changes; filling the same runs draws the
// same coverage at a fraction of the cost. Pure integer geometry, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PixelSpan {
  int x = 0, y = 0;  // leftmost pixel of the run, row from the top
  int width = 0;
  bool operator==(const PixelSpan&) const = default;
};

// A triangle as the rasteriser sees it: corners truncated to whole pixels, pixel centres tested
// against three edge functions, the top-left rule on shared edges. Nothing is covered when the
// triangle has no area, its bounding box is less than a pixel wide or high, a corner is not a
// finite number, or its area passes kMaxArea.
class TriangleCoverage {
 public:
  // In the fixed point of area() (4 per square pixel): about 740,000 pixels square. Weights up
  // to this times texel coordinates up to 2^20 (the textured blend) stay inside 64 bits.
  static constexpr int64_t kMaxArea = int64_t{1} << 41;

  // Corners in pixels as handed to the renderer (origin top-left); drawing is clipped to the
  // rectangle at clipX, clipY. False when nothing inside the clip is covered.
  bool Set(const Vec2 (&corners)[3], int clipX, int clipY, int clipWidth, int clipHeight);

  int64_t firstRow() const { return y0_; }
  int64_t endRow() const { return y1_; }
  // The covered pixels of row y, from..to inclusive; false when there are none.
  bool Row(int64_t y, int64_t& from, int64_t& to) const;
  // Edge function i (the edge opposite corner i) at the centre of pixel x, y: the weight of
  // corner i, positive inside, summing to area() over the three; and its change per pixel in x.
  int64_t Weight(int i, int64_t x, int64_t y) const;
  int64_t WeightStep(int i) const { return edges_[i].step; }
  int64_t area() const { return area_; }

 private:
  struct Edge {
    int64_t ax, ay, bx, by;
    int64_t sign, bias, step;
  };
  Edge edges_[3];
  int64_t area_ = 0;
  int64_t x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
};

// Appends the runs of the triangle with corners a, b, c (pixel coordinates as handed to the
// renderer) that fall inside a clip of `clipWidth` x `clipHeight` pixels.
void AppendTriangleSpans(Vec2 a, Vec2 b, Vec2 c, int clipWidth, int clipHeight, std::vector<PixelSpan>& out);

// Reusable buffers of JoinSpans.
struct SpanScratch {
  std::vector<PixelSpan> spans;
  std::vector<int> rowStarts;
};

// Orders `spans` by row, then by x, and joins the ones that touch end to end. A span that
// overlaps another is kept apart, so the pixels they share are still covered twice.
void JoinSpans(std::vector<PixelSpan>& spans, SpanScratch& scratch);

}  // namespace engine
