/*
 * Turns waypoints into a polyline with a running length per sample, then finds positions by
 * distance instead of by curve parameter. Build fills samples_ and distance_ in step, one distance
 * per sample, and At relies on that pairing to search one and interpolate in the other. Equal
 * steps in fraction therefore cover equal lengths, however unevenly the samples are spaced.
 */
#include "engine/tween/catmull_rom_path.h"

#include <algorithm>

namespace engine {

namespace {

// At u = 0 this reduces to p1 and at u = 1 to p2; p0 and p3 only shape the tangents.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  float u2 = u * u;
  float u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

}  // namespace

void CatmullRomPath::Build(std::span<const Vec3> points, int samplesPerSegment) {
  samples_.clear();
  distance_.clear();
  if (points.empty()) return;
  samplesPerSegment = std::max(1, samplesPerSegment);
  const size_t n = points.size();
  samples_.push_back(points[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    // The ends repeat their own point as the outer control point, so the curve starts and stops
    // heading along its first and last segment.
    Vec3 p0 = points[i == 0 ? 0 : i - 1];
    Vec3 p3 = points[i + 2 < n ? i + 2 : n - 1];
    for (int k = 1; k < samplesPerSegment; ++k)
      samples_.push_back(CatmullRom(p0, points[i], points[i + 1], p3, static_cast<float>(k) / static_cast<float>(samplesPerSegment)));
    samples_.push_back(points[i + 1]);  // the waypoint itself, not a rounded evaluation
  }
  distance_.reserve(samples_.size());
  float total = 0;
  distance_.push_back(0);
  for (size_t i = 1; i < samples_.size(); ++i) {
    total += Vec3::Distance(samples_[i - 1], samples_[i]);
    distance_.push_back(total);
  }
}

Vec3 CatmullRomPath::At(float fraction) const {
  if (samples_.empty()) return {};
  // A single point, or points that all coincide, have no length to divide by.
  if (fraction >= 1 || length() <= 0) return samples_.back();
  if (fraction <= 0) return samples_.front();
  float d = fraction * length();
  // distance_[0] is 0 and d is not negative, so hi is at least 1 and lo stays valid. With
  // distances 0, 2, 5 and fraction 0.5, d is 2.5, hi is 2, lo is 1 and t is 0.5 / 3.
  size_t hi = static_cast<size_t>(std::upper_bound(distance_.begin(), distance_.end(), d) - distance_.begin());
  if (hi >= samples_.size()) return samples_.back();
  size_t lo = hi - 1;
  float span = distance_[hi] - distance_[lo];
  float t = span > 0 ? (d - distance_[lo]) / span : 0;
  return Vec3::Lerp(samples_[lo], samples_[hi], t);
}

}  // namespace engine
