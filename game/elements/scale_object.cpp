/*
 * Scales the object with a tween, started at once or through a delayed call, and runs the callback
 * when the tween completes.
 */
#include "game/elements/scale_object.h"

#include <memory>

#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

void ScaleObject::DoScale(float delay, float duration, float endvalue, std::function<void()> callback) {
  engine::Handle<ScaleObject> self = this;
  // Shared so the delayed call's capture stays small.
  auto done = std::make_shared<std::function<void()>>(std::move(callback));
  auto scale = [self, duration, endvalue, done] {
    // The component may be destroyed during the delay, so the handle is tested before use.
    if (!self) return;
    game::Tweens().Scale(self->gameObject(), {endvalue, endvalue, endvalue}, duration).OnComplete([done] {
      // Calling an empty std::function throws, and the callback is optional.
      if (*done) (*done)();
    });
  };
  if (delay <= 0) {
    scale();
    return;
  }
  game::Tweens().DelayedCall(self, delay, scale, true);
}
