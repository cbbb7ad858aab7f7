#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t, float param) {
  // The ends are pinned here so no curve's rounding can leave a tween short of its end value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2 * t * t;
      float u = 2 - 2 * t;
      return 1 - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 - 2 * t;
      return 1 - u * u * u * 0.5f;
    }
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) * 0.5f : (2 - std::exp2(-20 * t + 10)) * 0.5f;
    case Ease::InBack: {
      float s = param != 0 ? param : ease::kBackOvershoot;
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      float s = param != 0 ? param : ease::kBackOvershoot;
      float u = t - 1;
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
      float s = (param != 0 ? param : ease::kBackOvershoot) * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s + 1) * u - s) * 0.5f;
      }
      float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) * 0.5f;
    }
    case Ease::OutBounce: return OutBounce(t);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::Flash: {
      // An odd number of half waves of a cosine: it rises to the end value `swings` times and
      // falls back to the start in between, arriving at the end on the last rise.
      float swings = std::max(1.0f, std::round(param != 0 ? param : ease::kDefaultFlashes));
      return 0.5f * (1 - std::cos((2 * swings - 1) * kPi * t));
    }
  }
  return t;
}

}  // namespace engine
