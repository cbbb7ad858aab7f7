/*
 * Cuts a polygon outline into convex, counter-clockwise pieces. The outline is cleaned and turned
 * counter-clockwise first, because the corner tests depend on that direction. A convex outline is
 * kept whole or fanned into larger pieces; others are cut into triangles by ear clipping. On
 * false, `out` may hold triangles already cut, so callers must go by the result.
 */
#include "engine/physics/polygon_split.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

// Positive when the points run counter-clockwise.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * a;
}

// Drops repeated points and points on the line through their neighbours (spikes included).
std::vector<Vec2> Clean(const std::vector<Vec2>& in, float eps) {
  std::vector<Vec2> p;
  for (Vec2 v : in)
    if (p.empty() || (v - p.back()).SqrLength() > eps * eps) p.push_back(v);
  while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= eps * eps) p.pop_back();
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      float scale = std::max((b - a).Length() * (c - b).Length(), eps * eps);
      // Dividing out both edge lengths leaves the sine of the corner, so the test does not depend
      // on the polygon's size.
      if (std::abs(Cross(a, b, c)) <= 1e-6f * scale) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // The erased point's neighbours now form new corners, so the scan starts over.
        break;
      }
    }
  }
  return p;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside, which keeps cuts safe.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool IsConvex(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i)
    if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0) return false;
  return true;
}

}  // namespace

bool SplitIntoConvex(const std::vector<Vec2>& points, int maxPoints, std::vector<std::vector<Vec2>>& out) {
  out.clear();
  maxPoints = std::max(maxPoints, 3);
  std::vector<Vec2> p = Clean(points, 1e-5f);
  if (p.size() < 3) return false;
  float area = SignedArea(p);
  if (std::abs(area) < 1e-8f) return false;
  if (area < 0) std::reverse(p.begin(), p.end());

  if (IsConvex(p)) {
    if (static_cast<int>(p.size()) <= maxPoints) {
      out.push_back(p);
      return true;
    }
    // Fans around the first point, each sharing an edge with the next.
    for (size_t start = 1; start + 1 < p.size(); start += static_cast<size_t>(maxPoints - 2)) {
      // With 10 points and maxPoints 8, `start` is 1 and then 7: the pieces are p0 to p7, then p0,
      // p7, p8, p9, sharing the edge p0-p7.
      std::vector<Vec2> piece{p[0]};
      for (size_t k = start; k < p.size() && piece.size() < static_cast<size_t>(maxPoints); ++k) piece.push_back(p[k]);
      out.push_back(std::move(piece));
    }
    return true;
  }

  std::vector<Vec2> rest = p;
  while (rest.size() > 3) {
    bool cut = false;
    for (size_t i = 0; i < rest.size() && !cut; ++i) {
      size_t ia = (i + rest.size() - 1) % rest.size(), ic = (i + 1) % rest.size();
      Vec2 a = rest[ia], b = rest[i], c = rest[ic];
      if (Cross(a, b, c) <= 0) continue;  // reflex corner: not an ear
      bool blocked = false;
      for (size_t k = 0; k < rest.size() && !blocked; ++k)
        if (k != ia && k != i && k != ic && InTriangle(rest[k], a, b, c)) blocked = true;
      if (blocked) continue;
      out.push_back({a, b, c});
      // Removing the ear's tip leaves one corner fewer, so n points give n - 2 triangles.
      rest.erase(rest.begin() + static_cast<long>(i));
      cut = true;
    }
    if (!cut) return false;  // crossing edges leave no ear
  }
  // The last triangle skipped the ear test, so its direction is checked here.
  if (Cross(rest[0], rest[1], rest[2]) <= 0) return false;
  out.push_back(rest);
  return true;
}

}  // namespace engine
