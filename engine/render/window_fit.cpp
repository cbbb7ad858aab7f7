#include "engine/render/window_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelSize FitWindow(PixelSize usable, int aspectW, int aspectH, double fraction) {
  constexpr int kSmallest = 16;
  if (aspectW <= 0 || aspectH <= 0) return {kSmallest, kSmallest};
  const double w = std::max(0, usable.width) * fraction;
  const double h = std::max(0, usable.height) * fraction;
  // Whole multiples of the aspect keep the ratio exact.
  const double steps = std::floor(std::min(w / aspectW, h / aspectH));
  PixelSize out{static_cast<int>(steps) * aspectW, static_cast<int>(steps) * aspectH};
  if (out.width < kSmallest || out.height < kSmallest) {
    // Too small for whole steps: the biggest real-valued fit, floored to the smallest window.
    const double scale = std::min(w / aspectW, h / aspectH);
    out = {std::max(kSmallest, static_cast<int>(scale * aspectW)), std::max(kSmallest, static_cast<int>(scale * aspectH))};
  }
  return out;
}

double FramePacer::WaitBefore(double now) {
  if (interval_ <= 0) return 0;
  if (next_ < 0 || now >= next_) {
    next_ = now + interval_;
    return 0;
  }
  double wait = next_ - now;
  next_ += interval_;
  return wait;
}

}  // namespace engine
