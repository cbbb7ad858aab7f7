// A coin reward flying along a curve to the coin counter; it adds five coins earned in this level
// when it arrives, then goes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class MoneyEffect : public engine::Component {
 public:
  static constexpr int kCoins = 5;

  // Along `points` (world) as a Catmull-Rom curve over `duration` seconds.
  void MoveTaget(const std::vector<engine::Vec3>& points, float duration);
};
