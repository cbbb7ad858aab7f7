// Durations, delays, clocks and loops, all on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tween/tween_world.h"

using namespace engine;
using engine::testing::TweenWorld;

namespace {

using Timing = TweenWorld;

TEST_F(Timing, TweensEndOnTheFrameTheyAreDue) {
  struct Case {
    float duration, delay;
    int64_t frame;  // 1-based frame on which OnComplete runs
  };
  // The due frame is (delay + duration) x 60: 0.5 + 0.5 gives 60, 0 + 0.25 gives 15. With both at
  // 0 the tween still takes one frame. The 0.1 s and 10 s cases show that rounding in the summed
  // 1/60 steps does not move the end by a frame.
  const Case cases[] = {
      {1.0f, 0, 60}, {0.5f, 0, 30}, {2.0f, 0, 120}, {0.1f, 0, 6}, {0.5f, 0.5f, 60}, {0, 0.25f, 15}, {0, 0, 1},
      {10.0f, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "duration " << c.duration << " delay " << c.delay);
    float value = -1;
    int64_t doneAt = 0;
    int64_t base = world.time().frameCount;
    tweens.Float(nullptr, 3.3f, 0.7f, c.duration, [&](float v) { value = v; })
        .SetDelay(c.delay)
        .OnComplete([&] { doneAt = FrameNow() - base; });
    // Stops one frame short of the due one, so a tween that ends early is caught as well as a late
    // one.
    Frames(static_cast<int>(c.frame) - 1);
    EXPECT_EQ(doneAt, 0);
    // With a due frame of 1 nothing has run yet, and a delayed tween of no length has not written
    // its value, so value may still be -1 here.
    if (c.frame > 1 && c.delay == 0) {
      EXPECT_GT(value, 0.7f);
    }
    Frames(1);
    EXPECT_EQ(doneAt, c.frame);
    EXPECT_EQ(value, 0.7f);  // exactly the end value, not a rounding of it
    // Spare frames for the finished tween to leave the scheduler before the next case shares it.
    Frames(2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(Timing, DelayedCallsOnGameTimeStopWithTheTimeScaleAndRealTimeOnesGoOn) {
  std::vector<std::string> fired;
  tweens.DelayedCall(0.5f, [&] { fired.push_back("game"); });
  // The last argument puts the call on real time; SetUpdate(true) does the same for the tween
  // below.
  tweens.DelayedCall(0.5f, [&] { fired.push_back("real"); }, true);
  float gameValue = 0, realValue = 0;
  int gameUpdates = 0;
  tweens.Float(nullptr, 0, 1, 1.0f, [&](float v) { gameValue = v; }).OnUpdate([&] { ++gameUpdates; });
  tweens.Float(nullptr, 0, 1, 1.0f, [&](float v) { realValue = v; }).SetUpdate(true);
  Frames(15);
  world.SetTimeScale(0);  // a popup pauses the game
  // By the end, real time has run 75 frames, past both the 0.5 s call and the 1 s tween, while
  // game time stays at 15 frames.
  Frames(60);
  EXPECT_EQ(gameUpdates, 15);  // not even an update while the game stands still
  EXPECT_EQ(fired, std::vector<std::string>{"real"});
  EXPECT_EQ(realValue, 1.0f);
  float frozen = gameValue;
  EXPECT_GT(frozen, 0.0f);
  EXPECT_LT(frozen, 1.0f);
  world.SetTimeScale(1);
  // Brings game time to 29 frames, one short of the 0.5 s call.
  Frames(14);
  EXPECT_EQ(fired.size(), 1u);
  Frames(1);  // 15 + 15 frames of game time
  EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
  EXPECT_GT(gameValue, frozen);
}

TEST_F(Timing, TheTimeScaleStretchesGameTimeTweens) {
  struct Case {
    float scale;
    int64_t frame;
  };
  for (const Case& c : {Case{0.5f, 120}, Case{2.0f, 30}, Case{0.25f, 240}}) {
    SCOPED_TRACE(c.scale);
    // The scale stays set on the world from one case to the next, so each case sets its own before
    // it makes a tween.
    world.SetTimeScale(c.scale);
    int64_t base = world.time().frameCount, doneAt = 0, realDoneAt = 0;
    tweens.DelayedCall(1.0f, [&] { doneAt = FrameNow(); });
    tweens.DelayedCall(1.0f, [&] { realDoneAt = FrameNow(); }, true);
    // Covers the slowest case: 1 s of game time at scale 0.25 takes 60 / 0.25 = 240 frames.
    Frames(300);
    EXPECT_EQ(doneAt - base, c.frame);
    // Real time ignores the scale, so this is 60 in all three cases.
    EXPECT_EQ(realDoneAt - base, 60);
  }
}

TEST_F(Timing, TheDelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  GameObject* go = world.CreateGameObject("go");
  int starts = 0, updates = 0;
  tweens.MoveLocal(go, {10, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { ++starts; })
      .OnUpdate([&] { ++updates; });
  Frames(20);
  EXPECT_EQ(updates, 0);
  go->transform().SetLocalPosition({4, 0, 0});  // moved by something else during the delay
  // Frame 30 ends the 0.5 s delay: OnStart has run, but no time of the move itself has passed, so
  // x is still the 4 set above.
  Frames(10);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(go->transform().localPosition().x, 4.0f);
  Frames(30);
  // Half way from 4 to 10. A start value read at creation would give 5.
  EXPECT_NEAR(go->transform().localPosition().x, 7.0f, 1e-4f);
  Frames(30);
  EXPECT_EQ(go->transform().localPosition().x, 10.0f);
  EXPECT_EQ(starts, 1);
  // Frames 30 to 90, both counted.
  EXPECT_EQ(updates, 61);  // the starting frame and every frame after it
}

TEST_F(Timing, PassingTheEndWithinAFrameLandsOnTheEndAndTheRestCarriesIntoTheNextLoop) {
  // 25 ms tweens: the second 16.7 ms frame passes the end by 8.3 ms.
  float once = 0, looped = 0;
  bool onceDone = false;
  // The overshoot is cut off at the end value; going on along the line would carry the value below
  // 0.7.
  tweens.Float(nullptr, 3.3f, 0.7f, 0.025f, [&](float v) { once = v; }).OnComplete([&] { onceDone = true; });
  tweens.Float(nullptr, 0, 1, 0.025f, [&](float v) { looped = v; }).SetEase(Ease::Linear).SetLoops(-1);
  Frames(2);
  EXPECT_TRUE(onceDone);
  EXPECT_EQ(once, 0.7f);
  // 33.3 ms less one 25 ms loop leaves 8.3 ms, a third of the next loop. Starting that loop from
  // zero instead would lose time in each round.
  EXPECT_NEAR(looped, (2.0f / 60 - 0.025f) / 0.025f, 1e-4f);
  Frames(1);  // 50 ms: the end of the second loop, i.e. the start of the third
  EXPECT_NEAR(looped, 0.0f, 1e-4f);
}

TEST_F(Timing, LoopsRestartYoyoAndIncrement) {
  struct Sample {
    int frame;
    float value;
  };
  struct Case {
    LoopType type;
    int loops;
    std::vector<Sample> samples;
    int64_t completeFrame;
    float last;
  };
  // On frame 60 Restart already shows the 0 of the next loop, but the last loop stays on its end
  // value, 10. Yoyo at frame 75 is 15 frames into the way back: 10 - 2.5 = 7.5. Incremental starts
  // its second loop from 10, so frame 90 reads 15 and the end is 20.
  const Case cases[] = {
      {LoopType::Restart, 3, {{30, 5}, {60, 0}, {90, 5}, {150, 5}}, 180, 10},
      {LoopType::Yoyo, 2, {{30, 5}, {75, 7.5f}, {105, 2.5f}}, 120, 0},
      {LoopType::Yoyo, 3, {{75, 7.5f}, {150, 5}}, 180, 10},
      {LoopType::Incremental, 2, {{30, 5}, {90, 15}}, 120, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops);
    float value = -1;
    int64_t base = world.time().frameCount, doneAt = 0;
    int completes = 0;
    tweens.Float(nullptr, 0, 10, 1.0f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] {
          doneAt = FrameNow();
          ++completes;
        });
    int at = 0;
    for (const Sample& s : c.samples) {
      // Sample frames count from the start of the case, so this steps only the difference from the
      // last one.
      Frames(s.frame - at);
      at = s.frame;
      EXPECT_NEAR(value, s.value, 1e-3f) << "frame " << s.frame;
    }
    // Goes 30 frames past the end, so that a completion per loop or a second one would be counted.
    Frames(static_cast<int>(c.completeFrame) - at + 30);
    EXPECT_EQ(doneAt - base, c.completeFrame);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, c.last);
  }
}

TEST_F(Timing, EndlessLoopsNeverCompleteUntilKilled) {
  GameObject* carrier = world.CreateGameObject("carrier");
  bool completed = false;
  // A turn of +360 degrees every 6 s, relative to where it is, past 360 without wrapping.
  TweenRef turn = tweens.RotateLocal(carrier, 360, 6.0f)
                      .SetRelative()
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Incremental)
                      .OnComplete([&] { completed = true; });
  Frames(60 * 15);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(turn.IsPlaying());
  // 15 s at 60 degrees a second, two and a half loops. The angle must stay 900 and not fold to
  // 180.
  EXPECT_NEAR(carrier->transform().localRotation(), 900.0f, 1e-2f);
  // A plain kill leaves the angle where it is and does not call OnComplete.
  turn.Kill();
  Frames(60);
  EXPECT_NEAR(carrier->transform().localRotation(), 900.0f, 1e-2f);
  EXPECT_FALSE(completed);
}

TEST_F(Timing, PauseHoldsATweenWhereItIsAndPlayGoesOn) {
  int64_t doneAt = 0;
  float value = 0;
  TweenRef t = tweens.Float(nullptr, 0, 1, 1.0f, [&](float v) { value = v; }).OnComplete([&] { doneAt = FrameNow(); });
  Frames(20);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  float held = value;
  Frames(100);
  EXPECT_EQ(value, held);
  t.Play();
  Frames(40);
  // 20 frames played, 100 held and 40 played. The world is new, so the absolute frame can be
  // compared.
  EXPECT_EQ(doneAt, 160);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(Timing, ATweenCreatedDuringAFrameAdvancesInThatFramesPass) {
  // Made in Update (before the tweens' turn): it runs with that frame; 60 passes make 1 s.
  struct Starter : Component {
    Tweens* tweens = nullptr;
    int64_t* doneAt = nullptr;
    bool made = false;
    void Update() override {
      // Update runs again in later frames; without the flag it would add one more call each time.
      if (made) return;
      made = true;
      auto* w = &world();
      // Adds one to frameCount just as FrameNow() does, which a component cannot reach.
      tweens->DelayedCall(1.0f, [this, w] { *doneAt = w->time().frameCount + 1; });
    }
  };
  int64_t doneAt = 0;
  Frames(5);
  auto* s = world.CreateGameObject("starter")->AddComponent<Starter>();
  // Both pointers must be set before the next step, because Update uses tweens without a check.
  s->tweens = &tweens;
  s->doneAt = &doneAt;
  Frames(100);
  // The component first updates in frame 6, and passes 6 to 65 make 60. A tween that waited for
  // the following frame would end at 66.
  EXPECT_EQ(doneAt, 65);
}

}  // namespace
