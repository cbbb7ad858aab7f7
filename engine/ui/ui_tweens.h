// Tweens of UI values, on the world's tween scheduler. Each dies quietly with its target.
//
//   ui::DoFillAmount(tweens, slider, 1.0f, 10.0f).SetEase(Ease::Linear).OnComplete(done);
#pragma once

#include "engine/tween/tweens.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;

TweenRef DoFade(Tweens& tweens, CanvasGroup* group, float to, float duration);
TweenRef DoFade(Tweens& tweens, Graphic* graphic, float to, float duration);
TweenRef DoFillAmount(Tweens& tweens, Image* image, float to, float duration);

}  // namespace engine::ui
