/*
 * Turns a screen size into pixels per canvas unit; ScaleFactorFor warns once about a bad reference
 * and leaves the fallback of 1 to ScaleFactor.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine::ui {

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float t = mathf::Clamp01(match);
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  // Reference 1080x1920 on a 2160x1920 screen gives logs 1 and 0, so match 0.5 yields 2^0.5, about
  // 1.41.
  return std::exp2(logW + (logH - logW) * t);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
    log::Once(log::Level::Warning, "ui-scaler-ref:" + gameObject()->Path(),
              "CanvasScaler on " + gameObject()->Path() + ": reference resolution must be positive; scale 1 used");
  return ScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

}  // namespace engine::ui
