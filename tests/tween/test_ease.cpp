/*
 * Checks the easing curves as plain functions of progress, with no scheduler or frames involved.
 * One test pins the exact ends of each listed curve, another compares points in between with
 * values worked out by hand, and the last two scan a curve in small steps to judge its shape: how
 * far it overshoots, and how often it swings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

// Kept by hand: a curve added to the enum is not covered by the end checks until it is listed
// here.
constexpr Ease kAllEases[] = {Ease::Linear,     Ease::InSine,    Ease::OutSine,   Ease::InOutSine, Ease::InQuad,
                              Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic,
                              Ease::InExpo,     Ease::OutExpo,   Ease::InOutExpo, Ease::InBack,    Ease::OutBack,
                              Ease::InOutBack,  Ease::OutBounce, Ease::OutElastic, Ease::Flash};

// Exact equality is deliberate. A bare formula can miss the ends: InExpo as 2^(10(t-1)) gives
// about 0.001 at t = 0, which would make a tween jump when it starts.
TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.25f), 0.0f);  // outside the range: pinned to the ends
    EXPECT_EQ(Evaluate(e, 1.25f), 1.0f);
    EXPECT_EQ(Evaluate(e, 1, 5), 1.0f);  // with a parameter too
  }
}

TEST(Ease, CurvesHaveTheirShapeBetweenTheEnds) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked by hand from the usual formulas. OutQuad at 0.25 is 1 - 0.75^2 = 0.4375, InOutCubic at
  // 0.25 is 4 * 0.25^3 = 0.0625, and InExpo at 0.5 is 2^-5 = 0.03125.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
      {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.5f * (1 - std::cos(0.25f * 3.14159265f))},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBack, 0.5f, 1.0876975f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, BackAndElasticPassTheEndValueAndBackDipsBelowTheStart) {
  float maxOutBack = 0, maxElastic = 0, minInBack = 0;
  // Steps through 0.01 to 0.99 and leaves out both ends, where the value is pinned and says
  // nothing about overshoot.
  for (int i = 1; i < 100; ++i) {
    float t = static_cast<float>(i) / 100.0f;
    maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
    maxElastic = std::max(maxElastic, Evaluate(Ease::OutElastic, t));
    minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
  }
  EXPECT_GT(maxOutBack, 1.05f);
  // Bounded above as well, so a default overshoot that grew too strong fails too.
  EXPECT_LT(maxOutBack, 1.15f);
  EXPECT_GT(maxElastic, 1.1f);
  EXPECT_LT(minInBack, -0.05f);
  // A larger overshoot goes further.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, 4), Evaluate(Ease::OutBack, 0.6f));
}

TEST(Ease, FlashSwingsBetweenStartAndEndTheGivenNumberOfTimes) {
  struct Case {
    float swings;  // 0: the default
    int expectedSwings;
  };
  // The last row passes 0 and takes its expected count from the constant, so it follows a change
  // of the default.
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, static_cast<int>(ease::kDefaultFlashes)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swings);
    // Count the times the curve reaches the end value and falls back towards the start.
    int peaks = 0;
    // Set once the curve passes 0.99 and cleared below 0.01. The gap between the limits makes
    // several samples near one peak count once, and a new peak needs a real return to the start.
    bool high = false;
    // Goes up to and including 1000, because the last rise ends at t = 1; with one swing that is
    // the only peak.
    for (int i = 1; i <= 1000; ++i) {
      float v = Evaluate(Ease::Flash, static_cast<float>(i) / 1000.0f, c.swings);
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
      if (!high && v > 0.99f) {
        high = true;
        ++peaks;
      } else if (high && v < 0.01f) {
        high = false;
      }
    }
    EXPECT_EQ(peaks, c.expectedSwings);
  }
  // With three swings it touches the end at 1/5 and 3/5 and is back at the start at 2/5 and 4/5.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.2f, 3), 1.0f, 1e-5f);
  // n swings make 2n - 1 legs, as the last one ends high. For three that is five legs of 0.2 each,
  // and the curve is back at zero after the second and the fourth.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.4f, 3), 0.0f, 1e-5f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.8f, 3), 0.0f, 1e-5f);
}

}  // namespace
