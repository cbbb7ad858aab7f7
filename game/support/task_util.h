// Delays owned by a component, rounding, and the world-to-canvas conversion.
#pragma once

#include <functional>

#include "engine/core/math.h"

namespace engine {
class Component;
}

class TaskUtil {
 public:
  // Rounds to `digits` decimals; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float value, int digits);
};
