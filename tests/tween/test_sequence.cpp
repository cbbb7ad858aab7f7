// Sequences: placement, timing of children and callbacks, ids, loops, kill and complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tween/tween_world.h"

using namespace engine;
using engine::testing::TweenWorld;

namespace {

// Events from tweens and callbacks go into one list of strings, so a single vector comparison
// checks their order and their frames together. GoogleTest builds a new fixture for each test, so
// frame numbers start at 1 in each.
class Sequences : public TweenWorld {
 protected:
  // "name:start@frame" / "name:end@frame" for a child tween.
  TweenRef Logged(TweenRef t, const char* name) {
    // Takes over the tween's start and complete callbacks. The lambdas keep the pointer, not a
    // copy of the text, so name must outlive the tween; the tests pass literals.
    return t.OnStart([this, name] { Log(name, "start"); }).OnComplete([this, name] { Log(name, "end"); });
  }
  std::function<void()> Mark(const char* name) {
    return [this, name] { Log(name, "call"); };
  }
  void Log(const char* name, const char* what) {
    // With base at 0 the number is the world's own frame, 1-based because FrameNow() adds one to
    // the count of finished frames.
    log.push_back(std::string(name) + ":" + what + "@" + std::to_string(FrameNow() - base));
  }
  std::vector<std::string> log;
  int64_t base = 0;
};

TEST_F(Sequences, ChildrenRunInOrderWithIntervalsJoinsInsertsAndCallbacks) {
  GameObject* a = world.CreateGameObject("a");
  GameObject* b = world.CreateGameObject("b");
  Sequence seq = tweens.NewSequence();
  // Times on the sequence: move 0 to 0.5, scale beside it 0 to 0.25, turn 0.5 to 1, a gap to 1.5
  // where cb sits, then late, whose own delay holds it from 1.5 to 1.75 before it runs to 2.25.
  seq.Append(Logged(tweens.MoveLocal(a, {1, 0, 0}, 0.5f), "move"))
      .Join(Logged(tweens.Scale(a, {2, 2, 2}, 0.25f), "scale"))
      .Append(Logged(tweens.RotateLocal(b, 90, 0.5f), "turn"))
      .AppendInterval(0.5f)
      .AppendCallback(Mark("cb"))
      .Append(Logged(tweens.MoveLocal(b, {0, 1, 0}, 0.5f).SetDelay(0.25f), "late"))
      .InsertCallback(0.1f, Mark("early"))
      .OnComplete([this] { Log("seq", "end"); });
  // 0.5 + 0.5 + 0.5 + (0.25 + 0.5). The joined scale and the inserted callback lie inside that
  // span and add nothing, while the delay of the last child counts.
  EXPECT_FLOAT_EQ(seq.Duration(), 2.25f);
  // Runs 65 frames past the end at 135, so an event fired twice would show up in the log.
  Frames(200);
  // Frame = seconds x 60: 0.1 s is 6, 1.75 s is 105, 2.25 s is 135. What lies at time 0 starts in
  // the first frame. Where two events share a frame, the earlier child ends before the next one
  // starts, and the sequence reports its end last.
  const std::vector<std::string> expected = {
      "move:start@1", "scale:start@1", "early:call@6",  "scale:end@15", "move:end@30", "turn:start@30",
      "turn:end@60",  "cb:call@90",    "late:start@105", "late:end@135", "seq:end@135",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(a->transform().localPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(a->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(b->transform().localRotation(), 90.0f);
  EXPECT_EQ(b->transform().localPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequences, AChildStartsFromWhereThePreviousOneLeftTheTarget) {
  GameObject* go = world.CreateGameObject("go");
  Sequence seq = tweens.NewSequence();
  seq.Append(tweens.MoveLocal(go, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(tweens.MoveLocal(go, {2, 4, 0}, 0.5f).SetEase(Ease::Linear));
  // Frame 45 is 0.75 s, half way through the second move. Had that move read its start at
  // creation, x would be on its way from 0 to 2 again and stand at 1.
  Frames(45);
  EXPECT_NEAR(go->transform().localPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(go->transform().localPosition().y, 2.0f, 1e-4f);
}

TEST_F(Sequences, KillingASequenceStopsEveryChildByRefOrById) {
  struct Case {
    const char* what;
    std::function<void(Tweens&, Sequence&)> kill;
  };
  // A kill by id returns 1: the sequence counts once and its running child is not added. That also
  // requires the earlier cases, which share this world and the id, to have left nothing alive.
  const Case cases[] = {
      {"ref", [](Tweens&, Sequence& s) { s.Kill(); }},
      {"string id", [](Tweens& t, Sequence&) { EXPECT_EQ(t.Kill("hint-7"), 1); }},
      {"numeric id", [](Tweens& t, Sequence&) { EXPECT_EQ(t.Kill(70), 1); }},
      {"all", [](Tweens& t, Sequence&) { t.KillAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* hand = world.CreateGameObject("hand");
    int childCallbacks = 0;
    Sequence seq = tweens.NewSequence();
    // Both callbacks hold a reference to a local of this loop pass, so the sequence must be dead
    // before the pass ends.
    seq.Append(tweens.MoveLocal(hand, {3, 0, 0}, 1.0f).OnUpdate([&] { ++childCallbacks; }))
        .AppendCallback([&] { ++childCallbacks; })
        .SetId("hint-7");
    if (std::string(c.what) == "numeric id") seq.SetId(70);
    // Half of the 1 s move: the child is running and the appended callback is still ahead.
    Frames(30);
    int before = childCallbacks;
    Vec3 held = hand->transform().localPosition();
    c.kill(tweens, seq);
    EXPECT_FALSE(seq.IsActive());
    // Long enough to pass the 1 s mark, where the move would have ended and the appended callback
    // would have run.
    Frames(90);
    EXPECT_EQ(childCallbacks, before);
    EXPECT_EQ(hand->transform().localPosition(), held);
    EXPECT_FALSE(tweens.IsTweening("hint-7"));
  }
}

TEST_F(Sequences, KillWithCompleteRunsTheRestInOrderAndCompletesOnce) {
  GameObject* go = world.CreateGameObject("go");
  Sequence seq = tweens.NewSequence();
  seq.Append(Logged(tweens.MoveLocal(go, {1, 0, 0}, 0.5f), "a"))
      .AppendCallback(Mark("cb"))
      .Append(Logged(tweens.Scale(go, {3, 3, 3}, 0.5f), "b"))
      .OnComplete([this] { Log("seq", "end"); });
  Frames(10);
  // Drops a:start@1, which is why the expected list opens with the end of a.
  log.clear();
  // Plays what is left at once: a jumps to its end, cb runs, b starts and ends without a frame of
  // its own, then the sequence completes.
  seq.Kill(true);
  const std::vector<std::string> expected = {"a:end@11", "cb:call@11", "b:start@11", "b:end@11", "seq:end@11"};
  EXPECT_EQ(log, expected);  // (outside a frame FrameNow() reads the next frame's number)
  EXPECT_EQ(go->transform().localPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(go->transform().localScale(), (Vec3{3, 3, 3}));
  // Goes past frame 60, where the sequence would have ended by itself, to catch a second
  // completion.
  Frames(60);
  EXPECT_EQ(log.size(), expected.size());
}

TEST_F(Sequences, LoopsReplayTheTimelineRestartOrYoyo) {
  struct Case {
    LoopType type;
    int loops;
    int callbacks;
    float endX;
  };
  // Restart x3 is three forward passes ending at 2. Yoyo x2 goes out and back, so one forward pass
  // ending at 0; Yoyo x3 goes out, back and out, so two, ending at 2.
  for (const Case& c : {Case{LoopType::Restart, 3, 3, 2}, Case{LoopType::Yoyo, 2, 1, 0}, Case{LoopType::Yoyo, 3, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
    GameObject* go = world.CreateGameObject("go");
    int calls = 0, starts = 0, completes = 0;
    Sequence seq = tweens.NewSequence();
    seq.Append(tweens.MoveLocal(go, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback([&] { ++calls; })  // at the very end; callbacks run on forward passes only
        .InsertCallback(0, [&] { ++starts; })
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completes; });
    // One pass lasts 0.5 + 0.25 s, which is 45 frames.
    Frames(45 * (c.loops - 1) + 15);  // the middle of the move in the last loop
    // On the way back the interval is played first: 15 frames into the second Yoyo pass the
    // playhead is at 0.75 - 0.25 = 0.5 s, the end of the move, so x is still 2. On a forward pass
    // it is at 0.25 s and x is 1.
    EXPECT_NEAR(go->transform().localPosition().x, c.type == LoopType::Yoyo && c.loops % 2 == 0 ? 2.0f : 1.0f, 1e-3f);
    Frames(60);
    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(starts, c.callbacks);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(go->transform().localPosition().x, c.endX);
    EXPECT_FALSE(seq.IsActive());
  }
}

TEST_F(Sequences, AnEasedTimelineRunsBackAndForthAndCallbacksFireOnEveryForwardPass) {
  float value = -1;
  int calls = 0;
  Sequence seq = tweens.NewSequence();
  seq.Append(tweens.Float(nullptr, 0, 1, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear))
      .InsertCallback(0.5f, [&] { ++calls; })
      .SetEase(Ease::Flash, 3);  // the playhead goes to the end and back three times
  Frames(12);                  // 1/5 of the way: the first swing has reached the end
  EXPECT_NEAR(value, 1.0f, 1e-3f);
  Frames(12);  // 2/5: back at the start
  EXPECT_NEAR(value, 0.0f, 1e-3f);
  Frames(36);
  EXPECT_EQ(value, 1.0f);
  // The playhead crosses 0.5 s five times, three of them forwards.
  EXPECT_EQ(calls, 3);
}

TEST_F(Sequences, PauseHoldsTheWholeTimeline) {
  GameObject* go = world.CreateGameObject("go");
  int calls = 0;
  Sequence seq = tweens.NewSequence();
  seq.Append(tweens.MoveLocal(go, {1, 0, 0}, 0.5f)).AppendCallback([&] { ++calls; });
  Frames(10);
  seq.Pause();
  Vec3 held = go->transform().localPosition();
  Frames(60);
  EXPECT_EQ(go->transform().localPosition(), held);
  EXPECT_EQ(calls, 0);
  seq.Play();
  // 10 + 20 played frames make the 0.5 s, so the callback is due on the last of them; the 60
  // paused frames do not count.
  Frames(20);
  EXPECT_EQ(calls, 1);
}

TEST_F(Sequences, NestedSequencesAndEmptyOnes) {
  GameObject* go = world.CreateGameObject("go");
  Sequence inner = tweens.NewSequence();
  inner.Append(Logged(tweens.MoveLocal(go, {1, 0, 0}, 0.25f), "in1")).Append(Logged(tweens.MoveLocal(go, {2, 0, 0}, 0.25f), "in2"));
  Sequence outer = tweens.NewSequence();
  // The inner sequence is placed as one child from 0.25 to 0.75 s, so its own times shift by 15
  // frames: in1 runs 15 to 30, in2 30 to 45.
  outer.AppendInterval(0.25f).Append(inner).AppendCallback(Mark("after"));
  // A sequence with no length still needs one frame to run its callback.
  Sequence onlyCall = tweens.NewSequence();
  onlyCall.AppendCallback(Mark("only"));
  Frames(60);
  const std::vector<std::string> expected = {"only:call@1", "in1:start@15", "in1:end@30", "in2:start@30",
                                             "in2:end@45",  "after:call@45"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(go->transform().localPosition().x, 2.0f);
}

TEST_F(Sequences, ASequenceThatHasStartedTakesNoMoreChildren) {
  GameObject* go = world.CreateGameObject("go");
  Sequence seq = tweens.NewSequence();
  seq.AppendInterval(1.0f);
  Frames(1);
  TweenRef late = tweens.MoveLocal(go, {1, 0, 0}, 0.5f);
  seq.Append(late);  // refused: it runs on its own, now
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  // As a child it would have waited until 1 s; alone, it arrives 30 frames after it was made.
  Frames(30);
  EXPECT_EQ(go->transform().localPosition().x, 1.0f);
  // A tween that has started cannot join a new sequence either.
  Sequence other = tweens.NewSequence();
  TweenRef running = tweens.MoveLocal(go, {5, 0, 0}, 1.0f);
  Frames(1);
  other.Append(running);
  // The refused tween adds no length, and the next check shows that the refusal leaves it playing.
  EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
  EXPECT_TRUE(running.IsPlaying());
}

}  // namespace
