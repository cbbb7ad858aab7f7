// Frame time as the game sees it. Game time is scaled by timeScale; real time is not.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kDefaultFixedDelta = 0.02f;
  // Most real and game time one frame advances: a longer stall is not replayed. The fixed steps
  // always cover the game time a frame advanced (at most kMaxDelta / fixedDeltaTime + 1 of them).
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  float deltaTime = 0;          // game seconds of this frame (fixedDeltaTime inside fixed steps)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double time = 0;              // game seconds since start
  double unscaledTime = 0;      // real seconds since start
  double fixedTime = 0;         // game time of the last fixed step
  float fixedDeltaTime = kDefaultFixedDelta;
  int64_t frameCount = 0;       // frames completed before this one
  int targetFrameRate = 60;
  bool inFixedStep = false;

  float timeScale() const { return timeScale_; }

 private:
  friend class World;
  float timeScale_ = 1;
};

// Where a frame's real delta comes from: the wall clock in a window, exactly 1/60 s headless.
class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds since the previous call (the first call returns one nominal frame).
  virtual double Tick() = 0;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double Tick() override { return frame_; }

 private:
  double frame_;
};

class RealClock final : public Clock {
 public:
  RealClock();
  double Tick() override;

 private:
  int64_t last_ = 0;
};

}  // namespace engine
