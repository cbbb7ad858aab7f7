// Pure sizing and pacing rules of the game window, kept apart from SDL so they can be tested.
#pragma once

namespace engine {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The largest window of aspect `aspectW`:`aspectH` inside `fraction` of a display's usable area
// (never smaller than 16 pixels a side).
PixelSize FitWindow(PixelSize usable, int aspectW, int aspectH, double fraction);

// Keeps a loop at no more than `hz` frames a second when the display does not wait for vsync:
// given when the last frame started and the time now (seconds), how long to wait before the next.
class FramePacer {
 public:
  explicit FramePacer(double hz) : interval_(hz > 0 ? 1.0 / hz : 0) {}
  double interval() const { return interval_; }
  // The wait before the frame that would start at `now`; the frame then counts as started at
  // `now` + the wait. A frame that ran late is not made up for by later short waits.
  double WaitBefore(double now);

 private:
  double interval_;
  double next_ = -1;  // when the next frame may start; negative before the first
};

}  // namespace engine
