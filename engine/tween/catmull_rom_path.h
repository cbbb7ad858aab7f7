// A smooth path through a list of points (Catmull-Rom), sampled into a polyline so that a tween
// can move along it at constant speed.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class CatmullRomPath {
 public:
  static constexpr int kSamplesPerSegment = 10;

  // Rebuilds the samples through `points` in order (storage is reused between builds). The path
  // starts at the first point, passes through every point and ends at the last one.
  void Build(std::span<const Vec3> points, int samplesPerSegment = kSamplesPerSegment);

  // The point `fraction` (0..1, clamped) of the way along the sampled length.
  Vec3 At(float fraction) const;
  float length() const { return distance_.empty() ? 0.0f : distance_.back(); }
  const std::vector<Vec3>& samples() const { return samples_; }

 private:
  std::vector<Vec3> samples_;
  std::vector<float> distance_;  // distance along the polyline at each sample
};

}  // namespace engine
