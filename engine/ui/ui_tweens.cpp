/*
 * Builds tweens that fade or fill UI elements. The callbacks hold a handle instead of a pointer,
 * so once the target is gone reading gives 0 and writing does nothing.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace engine::ui {

TweenRef DoFade(Tweens& tweens, CanvasGroup* group, float to, float duration) {
  Handle<CanvasGroup> h(group);
  return tweens.Alpha(
      Handle<Object>(group), [h] { return h ? h->alpha : 0.0f; }, [h](float a) { if (h) h->alpha = a; }, to,
      duration);
}

TweenRef DoFade(Tweens& tweens, Graphic* graphic, float to, float duration) {
  Handle<Graphic> h(graphic);
  return tweens.Alpha(
      Handle<Object>(graphic), [h] { return h ? h->color.a : 0.0f; }, [h](float a) { if (h) h->SetAlpha(a); }, to,
      duration);
}

TweenRef DoFillAmount(Tweens& tweens, Image* image, float to, float duration) {
  Handle<Image> h(image);
  // The start value is read now, when the tween is created; a null image starts at 0.
  const float from = image ? image->fillAmount : 0.0f;
  return tweens.Float(Handle<Object>(image), from, to, duration, [h](float v) { if (h) h->fillAmount = v; });
}

}  // namespace engine::ui
