/*
 * Evaluates a keyed curve with cubic Hermite pieces and reads its keys from a layout. ReadField
 * enforces the rising times that Evaluate relies on to find the piece around `t`. AsEase wraps a
 * copy of the curve for the tweens.
 */
#include "game/support/animation_curve.h"

#include <cmath>

#include "engine/core/reflect.h"

namespace game {

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Past the two end checks, `t` lies between the first and last key, so the search stops at a
  // valid key.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // For keys (0, 0, 3) and (0.7, 1.08, 0), t = 0.35 gives s = 0.5 and the value 0.2625 + 0.54 =
  // 0.8025.
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite basis; slopes are per unit of time, so they scale with the piece's span.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.slope + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * span * b.slope;
}

engine::EaseCurve AnimationCurve::AsEase() const {
  return [curve = *this](float t) { return curve.Evaluate(t); };
}

bool ReadField(const engine::FieldReader& r, engine::LoadContext& ctx, AnimationCurve& out) {
  if (!r.IsArray()) {
    ctx.Error("expected an array of curve keys [time, value, slope]");
    return false;
  }
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < r.Size(); ++i) {
    auto key = r.At(i);
    const size_t n = key->IsArray() ? key->Size() : 0;
    if (n < 2 || n > 3) {
      ctx.Error("a curve key is [time, value] or [time, value, slope]");
      return false;
    }
    float v[3] = {0, 0, 0};
    for (size_t k = 0; k < n; ++k) {
      auto part = key->At(k);
      // The negated comparison also rejects NaN, which `> 1e6` would let through.
      if (!part->IsNumber() || !(std::abs(part->GetNumber()) <= 1e6)) {
        ctx.Error("a curve key holds numbers within +-1e6 only");
        return false;
      }
      v[k] = static_cast<float>(part->GetNumber());
    }
    // Equal times are refused too, and the comparison is made after rounding to float.
    if (!keys.empty() && v[0] <= keys.back().time) {
      ctx.Error("curve key times must rise");
      return false;
    }
    keys.push_back({v[0], v[1], v[2]});
  }
  // Assigned only once all keys have passed, so a failed read leaves `out` unchanged.
  out.keys = std::move(keys);
  return true;
}

}  // namespace game
