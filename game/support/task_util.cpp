#include "game/support/task_util.h"

#include <cfenv>
#include <cmath>

float TaskUtil::Round(float value, int digits) {
  float scale = std::pow(10.0f, static_cast<float>(digits));
  float v = value * scale;
  // nearbyint follows the current rounding mode, which is round-half-to-even by default.
  float r = std::nearbyint(v);
  return r / scale;
}
