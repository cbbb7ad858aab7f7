/*
 * Starts owned delays through the game's tween scheduler and offers two stateless calculations,
 * decimal rounding and the canvas conversion.
 */
#include "game/support/task_util.h"

#include <cfenv>
#include <cmath>
#include <utility>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/support/runtime.h"

TaskUtil::Routine TaskUtil::IEDelay(float time, std::function<void()> action) { return {time, std::move(action)}; }

engine::TweenRef TaskUtil::Delay(engine::Component* mon, std::function<void()> action, float time) {
  Routine routine = IEDelay(time, std::move(action));
  engine::Handle<engine::Object> owner = mon;
  return game::Tweens().DelayedCall(owner, routine.time, std::move(routine.action));  // an empty action: none
}

float TaskUtil::Round(float value, int digits) {
  // For example, 0.125 with 2 digits scales to 12.5, goes to the even 12 and returns as 0.12.
  float scale = std::pow(10.0f, static_cast<float>(digits));
  float v = value * scale;
  // nearbyint follows the current rounding mode, which is round-half-to-even by default.
  float r = std::nearbyint(v);
  return r / scale;
}

engine::Vec2 TaskUtil::WorldToCanvasPosition(const engine::ui::RectTransform* canvas, const engine::Camera* camera,
                                             engine::Vec3 position) {
  // A missing canvas or camera gives the same result as a point lying exactly on the pivot.
  if (!canvas || !camera) return {0, 0};
  engine::Vec3 viewport = camera->WorldToViewportPoint(position);
  engine::Vec2 size = canvas->size();
  engine::Vec2 pivot = canvas->pivot;
  // Subtracting size times pivot moves the origin to the pivot: width 1000, pivot 0.5 and viewport
  // x 0.75 give 750 - 500 = 250.
  return {viewport.x * size.x - size.x * pivot.x, viewport.y * size.y - size.y * pivot.y};
}
