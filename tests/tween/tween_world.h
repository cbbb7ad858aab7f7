// A world with the tween scheduler, stepped on the virtual clock at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace engine::testing {

class TweenWorld : public ::testing::Test {
 protected:
  TweenWorld() { log::SetEcho(false); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }
  // Inside a tween callback: the 1-based number of the frame being run.
  int64_t FrameNow() const { return world.time().frameCount + 1; }

  World world;
  Tweens& tweens = world.AddService<Tweens>(world);
};

}  // namespace engine::testing
