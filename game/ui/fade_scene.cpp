/*
 * Runs an alpha fade on one image in two steps: up to opaque, then the caller's callback, then
 * down to clear, after which the object is switched off. The end of each tween starts the next
 * step, so nothing blocks in between.
 */
#include "game/ui/fade_scene.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/support/runtime.h"

void FadeScene::Fade(std::function<void()> callback) {
  gameObject()->SetActive(true);
  if (auto* img = render.get()) img->color = {1, 1, 1, 0};
  engine::Handle<FadeScene> self = this;
  FadeSpriteRenderer(render.get(), kFadeTime, true, [self, callback] {
    if (callback) callback();
    // The callback can destroy this object, for instance by reloading what holds it, so the handle
    // is tested again before any member is touched.
    if (!self) return;
    self->FadeSpriteRenderer(self->render.get(), kFadeTime, false, [self] {
      if (self) self->gameObject()->SetActive(false);
    });
  });
}

void FadeScene::FadeSpriteRenderer(engine::ui::Image* image, float duration, bool fadeIn,
                                   std::function<void()> action) {
  if (image) image->SetAlpha(fadeIn ? 0.0f : 1.0f);
  // Real time: the flash goes on while a popup has stopped game time.
  engine::ui::DoFade(game::Tweens(), image, fadeIn ? 1.0f : 0.0f, duration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete([action] {
        if (action) action();
      });
}
