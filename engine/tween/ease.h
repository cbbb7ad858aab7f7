// Easing curves: map the played fraction of a tween (0..1) to the fraction of the way from its
// start value to its end value. Every curve gives exactly 0 at 0 and exactly 1 at 1.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
  // Swings between the start and the end value `param` times (each swing reaches the end value)
  // and settles exactly on the end value.
  Flash,
};

// A curve of the game's own (an animation curve from a layout): 0..1 in, fraction out.
using EaseCurve = std::function<float(float)>;

namespace ease {
constexpr float kBackOvershoot = 1.70158f;  // how far the Back curves pass the end (about 10%)
constexpr float kDefaultFlashes = 3;        // swings of Flash when no count is given
}  // namespace ease

// `param` tunes the curves that take one (Back: overshoot, Flash: number of swings); 0 means the
// curve's default.
float Evaluate(Ease ease, float t, float param = 0);

}  // namespace engine
