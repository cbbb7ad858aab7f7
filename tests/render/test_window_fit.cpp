// The default window size rule and the frame pacer, without a window.
#include <gtest/gtest.h>

#include "engine/render/window_fit.h"

namespace {

using engine::FitWindow;
using engine::FramePacer;
using engine::PixelSize;

TEST(FitWindow, LargestPortraitWindowInsideNinetyPercentOfTheDisplay) {
  const struct {
    const char* name;
    PixelSize usable, want;
  } cases[] = {
      {"laptop 1366x768: the old 540x960 would be cut off", {1366, 768}, {387, 688}},
      {"laptop with a 32 px panel", {1366, 736}, {369, 656}},
      {"full HD: the old size exactly", {1920, 1080}, {540, 960}},
      {"4K", {3840, 2160}, {1089, 1936}},
      {"portrait monitor: width and height bind together", {1080, 1920}, {972, 1728}},
      {"narrow portrait: width binds", {600, 1920}, {540, 960}},
      {"tiny", {200, 150}, {72, 128}},
      {"smaller than whole steps allow", {20, 20}, {16, 18}},
      {"no area at all", {0, 0}, {16, 16}},
  };
  for (const auto& c : cases) {
    PixelSize got = FitWindow(c.usable, 9, 16, 0.9);
    EXPECT_EQ(got, c.want) << c.name << ": got " << got.width << "x" << got.height;
    if (c.usable.width >= 100) {
      EXPECT_LE(got.width, c.usable.width * 0.9) << c.name;
      EXPECT_LE(got.height, c.usable.height * 0.9) << c.name;
      EXPECT_EQ(got.width * 16, got.height * 9) << c.name;
    }
  }
}

TEST(FramePacer, HoldsFramesToTheRefreshRateWithoutMakingUpForLateOnes) {
  FramePacer pacer(50);  // 20 ms a frame
  const struct {
    double now, wait;
  } frames[] = {
      {0.000, 0},      // the first frame starts at once
      {0.001, 0.019},  // a loop that spins: held to 20 ms
      {0.020, 0.020},  // the slot after that one
      {0.045, 0.015},  // arrived 5 ms into its slot
      {0.100, 0},      // late (a slow frame): starts now, no burst of short frames after it
      {0.101, 0.019},
  };
  for (const auto& f : frames) EXPECT_NEAR(pacer.WaitBefore(f.now), f.wait, 1e-9) << "at " << f.now;
  EXPECT_EQ(FramePacer(0).WaitBefore(1), 0);  // no rate known: never waits
}

}  // namespace
