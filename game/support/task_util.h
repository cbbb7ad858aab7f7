// Delays owned by a component, rounding, and the world-to-canvas conversion.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween_ref.h"

namespace engine {
class Camera;
class Component;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}

class TaskUtil {
 public:
  // A wait of `time` seconds of game time followed by `action`: what `Delay` starts on its owner.
  struct Routine {
    float time = 0;
    std::function<void()> action;
  };

  // Starts IEDelay(time, action) as a delayed call owned by `mon`: it waits `time` seconds of game
  // time (standing still while the time scale is 0), then runs `action` if there is one. It dies
  // unrun with `mon`, and with every other delayed call when a level is left (kill all).
  static engine::TweenRef Delay(engine::Component* mon, std::function<void()> action, float time);
  static Routine IEDelay(float time, std::function<void()> action);

  // Rounds to `digits` decimals; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float value, int digits);

  // Where a world position shows on `canvas`, in the canvas rectangle's own units measured from
  // its pivot: the camera's viewport point scaled by the rectangle's size.
  static engine::Vec2 WorldToCanvasPosition(const engine::ui::RectTransform* canvas, const engine::Camera* camera,
                                            engine::Vec3 position);
};
