// The white full-screen flash that hides a level reload after a loss (and the shop opening).
// Its fades run on real time, so they go on while a popup has stopped game time.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class Image;
}

class FadeScene : public engine::Component {
 public:
  static constexpr float kFadeTime = 0.15f;

  engine::Handle<engine::ui::Image> render;

  // White in 0.15 s, `callback` while white, clear again in 0.15 s.
  void Fade(std::function<void()> callback);
  void FadeSpriteRenderer(engine::ui::Image* image, float duration, bool fadeIn, std::function<void()> action);
};
