// Ids, kill, complete, pause by id, stale references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tween/tween_world.h"

using namespace engine;
using engine::testing::TweenWorld;

namespace {

using Control = TweenWorld;

// Each case starts the same six calls, kills some, and lets the rest fire. The survivors lists are
// in creation order, because calls due on the same frame run in the order they were made.
TEST_F(Control, KillByIdTouchesOnlyThatIdAndNumbersAndNamesAreApart) {
  struct Case {
    const char* what;
    std::function<int(Tweens&)> kill;
    int killed;
    std::vector<std::string> survivors;
  };
  const Case cases[] = {
      {"number 1", [](Tweens& t) { return t.Kill(1); }, 2, {"\"1\"", "hint", "2", "none"}},
      {"name \"1\"", [](Tweens& t) { return t.Kill("1"); }, 1, {"1a", "1b", "hint", "2", "none"}},
      {"name hint", [](Tweens& t) { return t.Kill(std::string("hint")); }, 1, {"1a", "1b", "\"1\"", "2", "none"}},
      {"unknown name", [](Tweens& t) { return t.Kill("nobody"); }, 0, {"1a", "1b", "\"1\"", "hint", "2", "none"}},
      {"unknown number", [](Tweens& t) { return t.Kill(7); }, 0, {"1a", "1b", "\"1\"", "hint", "2", "none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> done;
    // label is captured by value, since the parameter is gone by the time the call fires; done
    // outlives the frames run below.
    auto make = [&](const char* label) {
      return tweens.DelayedCall(0.1f, [&done, label] { done.push_back(label); });
    };
    make("1a").SetId(1);
    make("1b").SetId(1);
    make("\"1\"").SetId("1");
    make("hint").SetId("hint");
    make("2").SetId(2);
    make("none");
    EXPECT_TRUE(tweens.IsTweening(1));
    EXPECT_TRUE(tweens.IsTweening("1"));
    EXPECT_EQ(c.kill(tweens), c.killed);
    // Ten frames go well past the 0.1 s delay, which is six frames at 60 per second, so the
    // survivors are finished before the next case starts.
    Frames(10);
    EXPECT_EQ(done, c.survivors);
    EXPECT_FALSE(tweens.IsTweening("hint"));
  }
}

// Three tweens in different states, one running, one with SetUpdate(true) and one paused, must all
// be counted and stopped.
TEST_F(Control, KillAllNeverCompletesAndRunsOnKill) {
  float value = 0;
  int completes = 0, kills = 0;
  tweens.Float(nullptr, 0, 1, 1.0f, [&](float v) { value = v; })
      .OnComplete([&] { ++completes; })
      .OnKill([&] { ++kills; });
  tweens.DelayedCall(0.5f, [&] { ++completes; }).SetUpdate(true);
  tweens.DelayedCall(0.5f, [&] { ++completes; }).Pause();
  Frames(10);
  float held = value;
  EXPECT_EQ(tweens.KillAll(), 3);
  // Runs past the end of all three, so a survivor would show up as a completion or a changed
  // value.
  Frames(60);
  EXPECT_EQ(completes, 0);
  // One, because only the float tween was given an OnKill.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(value, held);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// The three ways to kill, by reference, by id and all at once, must behave alike when asked to
// complete: end value, OnComplete and OnKill, once each.
TEST_F(Control, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
  struct Case {
    const char* what;
    std::function<void(Tweens&, TweenRef&)> kill;
  };
  const Case cases[] = {
      {"ref", [](Tweens&, TweenRef& t) { t.Kill(true); }},
      {"id", [](Tweens& tw, TweenRef&) { tw.Kill("fade", true); }},
      {"all", [](Tweens& tw, TweenRef&) { tw.KillAll(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float value = 0;
    int completes = 0, kills = 0;
    TweenRef t = tweens.Float(nullptr, 3.3f, 0.7f, 1.0f, [&](float v) { value = v; })
                     .SetId("fade")
                     .SetDelay(0.5f)  // still waiting: completing skips the wait
                     .OnComplete([&] { ++completes; })
                     .OnKill([&] { ++kills; });
    // Five frames are about 0.08 s, still inside the 0.5 s delay.
    Frames(5);
    c.kill(tweens, t);
    // Compared exactly: the last value handed out has to be the end value itself, without rounding
    // error from interpolating 3.3 to 0.7.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    // 90 frames cover the delay and the duration, 0.5 + 1.0 s, so a tween left alive would
    // complete a second time here.
    Frames(90);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(Control, CompleteWithoutAutoKillKeepsTheTweenForARestart) {
  GameObject* button = world.CreateGameObject("button");
  int completes = 0;
  // SetAutoKill(false) is what keeps the reference usable after completion; without it pop would
  // be dead and Restart would have nothing to act on.
  TweenRef pop = tweens.Scale(button, {1.2f, 1.2f, 1}, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  pop.Complete();
  EXPECT_EQ(button->transform().localScale(), (Vec3{1.2f, 1.2f, 1}));
  EXPECT_TRUE(pop.IsActive());
  EXPECT_TRUE(pop.IsComplete());
  EXPECT_FALSE(pop.IsPlaying());
  pop.Complete();  // already complete: nothing more
  EXPECT_EQ(completes, 1);
  pop.Restart();
  EXPECT_EQ(button->transform().localScale(), (Vec3{1, 1, 1}));  // back to the first start value
  Frames(30);
  EXPECT_EQ(button->transform().localScale(), (Vec3{1.2f, 1.2f, 1}));
  EXPECT_EQ(completes, 2);
  // Reaching the end by playing leaves the tween alive too, just as Complete() did.
  EXPECT_TRUE(pop.IsActive());
}

TEST_F(Control, PauseAndPlayById) {
  int fired = 0;
  tweens.DelayedCall(0.5f, [&] { ++fired; }).SetId("popup");
  tweens.DelayedCall(0.5f, [&] { ++fired; }).SetId(3);
  EXPECT_EQ(tweens.Pause("popup"), 1);
  EXPECT_EQ(tweens.Pause(3), 1);
  // The result counts tweens whose state changed, not those that match the id.
  EXPECT_EQ(tweens.Pause(3), 0);  // already paused
  Frames(60);
  EXPECT_EQ(fired, 0);
  // A paused tween still counts as tweening.
  EXPECT_TRUE(tweens.IsTweening("popup"));
  EXPECT_EQ(tweens.Play("popup"), 1);
  // 30 frames are the full 0.5 s, so the 60 frames spent paused did not use up any of the delay.
  Frames(30);
  EXPECT_EQ(fired, 1);
  // One, since the "popup" call has already fired and is gone; the call with id 3 is the one left
  // to resume.
  EXPECT_EQ(tweens.PlayAll(), 1);
  Frames(30);
  EXPECT_EQ(fired, 2);
}

TEST_F(Control, AStaleReferenceCannotTouchTheTweenThatReusesItsSlot) {
  int first = 0, second = 0;
  // A zero delay fires on the next frame, which frees the slot for the tween made after it.
  TweenRef old = tweens.DelayedCall(0, [&] { ++first; });
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(old.IsActive());
  TweenRef fresh = tweens.DelayedCall(0.5f, [&] { ++second; }).SetId(9);
  // Had any of these reached the new tween, second would not be 1 after 30 frames: a kill, a pause
  // or a delay of 100 would hold it back. The reads after them show a dead reference answering
  // inactive and zero.
  old.Kill();
  old.Pause();
  old.SetDelay(100);
  old.Complete();
  EXPECT_FALSE(old.IsActive());
  EXPECT_EQ(old.Elapsed(), 0.0f);
  Frames(30);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(fresh.IsActive());
  TweenRef none;  // an empty reference does nothing either
  none.SetEase(Ease::Linear).Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(Control, ElapsedCountsPlayedTimeAfterTheDelay) {
  TweenRef t = tweens.Float(nullptr, 0, 1, 1.0f, nullptr).SetDelay(0.25f).SetLoops(3);
  // 15 frames are exactly the 0.25 s delay, so nothing has been played yet.
  Frames(15);
  EXPECT_NEAR(t.Elapsed(), 0.0f, 1e-6f);
  Frames(90);
  // 90 frames add 1.5 s, which is halfway through the second loop: elapsed time runs on across
  // loops, while Duration() stays that of a single one.
  EXPECT_NEAR(t.Elapsed(), 1.5f, 1e-5f);
  EXPECT_EQ(t.Duration(), 1.0f);
}

TEST_F(Control, ATransformTweenWithoutATargetIsIgnored) {
  // The returned reference is inactive but can still be chained, so callers need no null check
  // before OnComplete.
  TweenRef t = tweens.Move(nullptr, {1, 1, 0}, 1.0f).OnComplete([] { FAIL(); });
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
  // Longer than the 1 s the move would have taken, so a tween that was started after all would
  // reach FAIL().
  Frames(70);
}

}  // namespace
