// A delayed uniform scale animation (the menu's settings buttons pop in with it).
#pragma once

#include <functional>

#include "engine/core/component.h"

class ScaleObject : public engine::Component {
 public:
  // After `delay` real seconds (at once for 0), scales the object to `endvalue` over `duration`;
  // `callback`, when given, runs as the scale completes.
  void DoScale(float delay, float duration, float endvalue, std::function<void()> callback = {});
};
