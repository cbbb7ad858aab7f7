// A designer's easing curve from a layout: keys of (time, value, slope), joined by cubic Hermite
// pieces, so a grow animation can overshoot and settle as the layout draws it.
//
//   "curveIn": [[0, 0, 3], [0.7, 1.08, 0], [1, 1, 0]]   // time, value, slope (slope 0 if left out)
//   tweens.Scale(frame, {1, 1, 1}, 0.35f).SetEase(curve.AsEase());
#pragma once

#include <vector>

#include "engine/tween/ease.h"

namespace engine {
class FieldReader;
class LoadContext;
}  // namespace engine

namespace game {

struct CurveKey {
  float time = 0;
  float value = 0;
  float slope = 0;
};

class AnimationCurve {
 public:
  std::vector<CurveKey> keys;  // in time order

  // The value at `t`; before the first key its value, after the last key its value. A curve
  // without keys is the straight line (t itself).
  float Evaluate(float t) const;
  // The curve as a tween ease (a copy: later changes to the keys do not reach a running tween).
  engine::EaseCurve AsEase() const;
};

// Reads an array of keys, each [time, value] or [time, value, slope], with times rising.
bool ReadField(const engine::FieldReader& r, engine::LoadContext& ctx, AnimationCurve& out);

}  // namespace game
