/*
 * Measures the real seconds between successive ticks on a steady clock, so setting the system's
 * time of day cannot make a delta jump or go negative.
 */
#include "engine/core/time.h"

#include <chrono>

namespace engine {

namespace {
int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : last_(0) {}

double RealClock::Tick() {
  int64_t now = NowNanos();
  if (last_ == 0) {
    last_ = now;
    return 1.0 / 60.0;
  }
  double dt = static_cast<double>(now - last_) * 1e-9;
  last_ = now;
  return dt;
}

}  // namespace engine
