#include "engine/render/triangle_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Corners in the rasteriser's fixed point: whole pixels (truncated towards zero) times two, so a
// pixel centre (x + 0.5, y + 0.5) is the whole number 2x + 1.
int64_t ToFixed(float v) {
  constexpr float kLimit = 1 << 28;  // keeps every product below well inside 64 bits
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit)) * 2;
}

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Edges on the top or left of the triangle own the pixels centred exactly on them.
bool TopLeft(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool clockwise) {
  if (clockwise) return (ay == by && ax < bx) || by < ay;
  return (ay == by && bx < ax) || ay < by;
}

int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }  // d > 0
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

}  // namespace

bool TriangleCoverage::Set(const Vec2 (&corners)[3], int clipX, int clipY, int clipWidth, int clipHeight) {
  int64_t vx[3], vy[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
    vx[i] = ToFixed(corners[i].x), vy[i] = ToFixed(corners[i].y);
  }
  const int64_t signedArea = Cross(vx[0], vy[0], vx[1], vy[1], vx[2], vy[2]);
  if (signedArea == 0) return false;
  const bool clockwise = signedArea > 0;
  area_ = clockwise ? signedArea : -signedArea;
  if (area_ > kMaxArea) return false;

  // The box runs from the smallest corner up to, not including, the largest one.
  const int64_t minX = std::min({vx[0], vx[1], vx[2]}) / 2, maxX = std::max({vx[0], vx[1], vx[2]}) / 2;
  const int64_t minY = std::min({vy[0], vy[1], vy[2]}) / 2, maxY = std::max({vy[0], vy[1], vy[2]}) / 2;
  if (maxX <= minX || maxY <= minY) return false;
  x0_ = std::max<int64_t>(minX, clipX), x1_ = std::min<int64_t>(maxX, int64_t{clipX} + clipWidth);
  y0_ = std::max<int64_t>(minY, clipY), y1_ = std::min<int64_t>(maxY, int64_t{clipY} + clipHeight);
  if (x1_ <= x0_ || y1_ <= y0_) return false;

  // Edge i is opposite corner i, oriented so the inside is positive; its bias is -1 for edges
  // that are neither top nor left.
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    Edge& e = edges_[i];
    e = {vx[a], vy[a], vx[b], vy[b], clockwise ? 1 : -1, 0, 0};
    e.bias = TopLeft(e.ax, e.ay, e.bx, e.by, clockwise) ? 0 : -1;
    e.step = e.sign * 2 * (e.ay - e.by);
  }
  return true;
}

int64_t TriangleCoverage::Weight(int i, int64_t x, int64_t y) const {
  const Edge& e = edges_[i];
  return e.sign * Cross(e.ax, e.ay, e.bx, e.by, 2 * x + 1, 2 * y + 1);
}

bool TriangleCoverage::Row(int64_t y, int64_t& from, int64_t& to) const {
  from = x0_, to = x1_ - 1;
  for (int i = 0; i < 3; ++i) {
    // The biased edge function at pixel x is k + step * x; the pixel is in while it is >= 0.
    const int64_t k = Weight(i, 0, y) + edges_[i].bias, s = edges_[i].step;
    if (s > 0) {
      from = std::max(from, CeilDiv(-k, s));
    } else if (s < 0) {
      to = std::min(to, FloorDiv(k, -s));
    } else if (k < 0) {
      return false;
    }
  }
  return to >= from;
}

void AppendTriangleSpans(Vec2 a, Vec2 b, Vec2 c, int clipWidth, int clipHeight, std::vector<PixelSpan>& out) {
  TriangleCoverage t;
  if (!t.Set({a, b, c}, 0, 0, clipWidth, clipHeight)) return;
  int64_t from = 0, to = 0;
  for (int64_t y = t.firstRow(); y < t.endRow(); ++y)
    if (t.Row(y, from, to))
      out.push_back({static_cast<int>(from), static_cast<int>(y), static_cast<int>(to - from + 1)});
}

// Spans arrive triangle by triangle, each triangle's rows in order: a counting sort by row
// costs one pass, and the few spans of a row are then put in order of x.
void JoinSpans(std::vector<PixelSpan>& spans, SpanScratch& scratch) {
  if (spans.size() < 2) return;
  auto [lo, hi] = std::minmax_element(spans.begin(), spans.end(),
                                      [](const PixelSpan& a, const PixelSpan& b) { return a.y < b.y; });
  const int top = lo->y, rows = hi->y - top + 1;
  auto& starts = scratch.rowStarts;
  starts.assign(static_cast<size_t>(rows) + 1, 0);
  for (const PixelSpan& s : spans) ++starts[static_cast<size_t>(s.y - top) + 1];
  for (int r = 0; r < rows; ++r) starts[static_cast<size_t>(r) + 1] += starts[static_cast<size_t>(r)];
  auto& sorted = scratch.spans;
  sorted.resize(spans.size());
  for (const PixelSpan& s : spans) sorted[static_cast<size_t>(starts[static_cast<size_t>(s.y - top)]++)] = s;
  spans.clear();
  size_t rowBegin = 0;
  for (size_t i = 0; i <= sorted.size(); ++i) {
    if (i < sorted.size() && sorted[i].y == sorted[rowBegin].y) continue;
    // One row: insertion sort by x (rows hold a handful), then join.
    for (size_t j = rowBegin + 1; j < i; ++j)
      for (size_t k = j; k > rowBegin && sorted[k].x < sorted[k - 1].x; --k) std::swap(sorted[k], sorted[k - 1]);
    for (size_t j = rowBegin; j < i; ++j) {
      if (j > rowBegin && spans.back().x + spans.back().width == sorted[j].x)
        spans.back().width += sorted[j].width;
      else
        spans.push_back(sorted[j]);
    }
    rowBegin = i;
  }
}

}  // namespace engine
