// Scales a canvas with the screen: the canvas keeps its reference resolution's proportions on
// the axis chosen by matchWidthOrHeight (0 = width, 1 = height, in between blends in log space,
// so a screen twice as wide and half as tall is unscaled at 0.5).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;

  const char* TypeName() const override { return "CanvasScaler"; }

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  float ScaleFactorFor(Vec2 screen) const;
  static float ScaleFactor(Vec2 screen, Vec2 reference, float match);
};

}  // namespace engine::ui
