/*
 * Steps a skeleton's animation state through fixed frames and checks which callbacks come on which
 * frame, which animation is current and where the bones end up. Spawn makes the component, Record
 * hooks state-wide listeners that append to one shared log, Frames advances the world, and Only
 * picks one kind of entry out of that log for comparison. Record sees nothing that happened before
 * it was called, so its place in a test decides whether the first animation's start is in the log.
 * Expected frames are times in seconds multiplied by 60, except in the test that steps at 50 Hz.
 */
#include <gtest/gtest.h>

#include <utility>

#include "anim_fixture.h"

using namespace engine;
using anim_test::AnimTest;

namespace {

// What happened on which frame: "start:walk", "complete:jump", "event:apex" ...
using Log = std::vector<std::pair<int, std::string>>;

// Adds the callback log that the tests below compare whole or by prefix.
class StateTest : public AnimTest {
 protected:
  // Records every state-wide callback of `s` with the frame it came on.
  void Record(SkeletonComponent& s) {
    // Listeners sit on the state, not on an entry, so they also hear animations that are set or
    // queued later.
    AnimationState& st = s.AnimationState();
    st.OnStart([this](TrackEntry& e) { happened.emplace_back(currentFrame(), "start:" + e.animationName()); });
    st.OnEnd([this](TrackEntry& e) { happened.emplace_back(currentFrame(), "end:" + e.animationName()); });
    st.OnComplete([this](TrackEntry& e) { happened.emplace_back(currentFrame(), "complete:" + e.animationName()); });
    st.OnEvent([this](TrackEntry&, const AnimationEvent& ev) { happened.emplace_back(currentFrame(), "event:" + ev.name); });
  }
  // Keeps the order of the log. The prefix must match from the first character, so "start:"
  // selects a kind and "start:jump" a single animation.
  Log Only(const std::string& prefix) const {
    Log out;
    for (auto& h : happened)
      if (h.second.rfind(prefix, 0) == 0) out.push_back(h);
    return out;
  }
  Log happened;
};

struct CompleteCase {
  const char* label;
  const char* animation;
  bool loop;
  // Playback speed of the entry: at 0.5 the 0.5 s jump takes 1 s and completes on frame 60.
  float entryTimeScale;
  std::vector<int> frames;  // frames on which Complete fires within the first 120
};

class CompleteTiming : public StateTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteTiming, FiresOncePerLoopOnTheExactFrame) {
  const CompleteCase& c = GetParam();
  auto* s = Spawn();
  Record(*s);
  TrackEntry* e = s->AnimationState().SetAnimation(0, c.animation, c.loop);
  ASSERT_TRUE(e);
  // Set before the first step, so the whole run plays at this speed.
  e->timeScale = c.entryTimeScale;
  Frames(120);
  Log expected;
  for (int f : c.frames) expected.emplace_back(f, std::string("complete:") + c.animation);
  EXPECT_EQ(Only("complete:"), expected);
  EXPECT_TRUE(Only("end:").empty());  // nothing replaced it
}

// The frame is duration / speed * 60: walk lasts 1 s, so at double speed it completes every 30
// frames. A zero-length pose completes on its first frame, and only once. The labels become test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteTiming,
    ::testing::Values(CompleteCase{"once", "jump", false, 1, {30}},
                      CompleteCase{"looping", "jump", true, 1, {30, 60, 90, 120}},
                      CompleteCase{"looping_twice_as_fast", "walk", true, 2, {30, 60, 90, 120}},
                      CompleteCase{"looping_half_speed", "jump", true, 0.5f, {60, 120}},
                      CompleteCase{"zero_length_pose", "pose", false, 1, {1}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(StateTest, EventsFireAtTheirTimesOncePerLoopAcrossTheBoundary) {
  auto* s = Spawn();
  Record(*s);
  s->AnimationState().SetAnimation(0, "walk", true);
  Frames(180);
  // "step" at 0 s, "late" at 0.9 s of a 1 s loop: the key at 0 of the next loop lands on the frame
  // the previous loop completes, after its Complete.
  Log expected = {{1, "event:step"},      {54, "event:late"},  {60, "complete:walk"}, {60, "event:step"},
                  {114, "event:late"},    {120, "complete:walk"}, {120, "event:step"}, {174, "event:late"},
                  {180, "complete:walk"}, {180, "event:step"}};
  // Start is left out of the comparison, since Record was already listening when walk was set.
  Log got;
  for (auto& h : happened)
    if (h.second.rfind("start:", 0) != 0) got.push_back(h);
  EXPECT_EQ(got, expected);
}

TEST_F(StateTest, EventCarriesItsPayloadToEntryAndStateListenersInThatOrder) {
  auto* s = Spawn();
  std::vector<std::string> order;
  AnimationEvent seen;
  // Registered before the entry's own callback exists, yet expected second: the entry is told
  // first whatever the order of registration.
  s->AnimationState().OnEvent([&](TrackEntry&, const AnimationEvent&) { order.push_back("state"); });
  TrackEntry* e = s->AnimationState().SetAnimation(0, "jump", false);
  e->onEvent = [&](TrackEntry&, const AnimationEvent& ev) {
    order.push_back("entry");
    seen = ev;
  };
  // The apex key at 0.25 s is due on frame 15, so 14 frames must stay silent and the next one must
  // deliver it.
  Frames(14);
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"entry", "state"}));
  EXPECT_EQ(seen.name, "apex");
  EXPECT_EQ(seen.intValue, 3);
  EXPECT_FLOAT_EQ(seen.floatValue, 0.5f);
  EXPECT_EQ(seen.stringValue, "up");
  EXPECT_FLOAT_EQ(seen.time, 0.25f);
}

struct QueueCase {
  const char* label;
  const char* first;
  bool firstLoops;
  int framesBeforeAdd;
  // Seconds until the switch when positive, counted in these cases from the start of the first
  // animation. Zero waits for the end of the current animation or loop, and a negative value
  // switches that much before the end.
  float delay;
  int switchFrame;  // the frame on which "idle" takes over
};

class QueuedAnimation : public StateTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueuedAnimation, TakesOverAfterTheCurrentOne) {
  const QueueCase& c = GetParam();
  auto* s = Spawn();
  s->AnimationState().SetAnimation(0, c.first, c.firstLoops);
  Frames(c.framesBeforeAdd);
  // Recording begins after the first animation has started, so the only start in the log is that
  // of idle.
  Record(*s);
  ASSERT_TRUE(s->AnimationState().AddAnimation(0, "idle", true, c.delay));
  EXPECT_EQ(s->CurrentAnimationName(), c.first);
  while (framesRun() < c.switchFrame - 1) Frames(1);
  // The last frame before the switch still belongs to the first animation.
  EXPECT_EQ(s->CurrentAnimationName(), c.first) << "after frame " << framesRun();
  Frames(1);
  EXPECT_EQ(s->CurrentAnimationName(), "idle");
  Log handover = Only("end:");
  for (auto& h : Only("start:")) handover.push_back(h);
  EXPECT_EQ(handover, (Log{{c.switchFrame, std::string("end:") + c.first}, {c.switchFrame, "start:idle"}}));
}

// Jump ends at 0.5 s, so a delay of -0.1 switches at 0.4 s, frame 24. Walk is 1.3 s in after 78
// frames, and its second loop ends on frame 120. A jump that finished on frame 30 holds the track
// until something is queued, which then takes over on the very next frame, 41.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueuedAnimation,
    ::testing::Values(QueueCase{"after_a_once_animation", "jump", false, 0, 0, 30},
                      QueueCase{"at_a_positive_delay", "jump", false, 0, 0.25f, 15},
                      QueueCase{"earlier_by_a_negative_delay", "jump", false, 0, -0.1f, 24},
                      QueueCase{"at_the_next_loop_end", "walk", true, 78, 0, 120},
                      QueueCase{"after_a_finished_once_animation", "jump", false, 40, 0, 41}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(StateTest, QueuedEntryKeepsTheFrameTimeLeftOverAtTheSwitch) {
  auto* s = Spawn();
  s->AnimationState().SetAnimation(0, "jump", false);
  Record(*s);
  // The speed is set on an entry that is still waiting and has to hold once it takes over.
  s->AnimationState().AddAnimation(0, "walk", true, 0.255f)->timeScale = 0.8f;
  Frames(120);
  // walk takes over 0.255 s in, 0.7 of the way through frame 16; what is left of that frame plays
  // on walk, so its key at 0.9 s (1.125 s at 0.8 speed) lands at 1.38 s: frame 83, not 84.
  // Its loop ends at 0.255 + 1.25 = 1.505 s: frame 91.
  EXPECT_EQ(Only("event:"), (Log{{15, "event:apex"}, {16, "event:step"}, {83, "event:late"}, {91, "event:step"}}));
  EXPECT_EQ(Only("start:"), (Log{{16, "start:walk"}}));
  // Jump is cut off at 0.255 s, short of its 0.5 s, so it never completes. Walk's second loop
  // would end at 2.755 s, after the 2 s run here.
  EXPECT_EQ(Only("complete:"), (Log{{91, "complete:walk"}}));
}

TEST_F(StateTest, FiftyHertzFramesCompleteOnTheTwentyFifthFrame) {
  // 0.02 as a float is a hair under 0.02: the sum of 25 falls short of 0.5 without a tolerance.
  auto* s = Spawn();
  Record(*s);
  s->AnimationState().SetAnimation(0, "jump", true);
  // Frame numbers count steps of any length: 0.5 s / 0.02 s puts the first loop end on step 25.
  for (int i = 0; i < 50; ++i) world.Step(0.02);
  EXPECT_EQ(Only("complete:"), (Log{{25, "complete:jump"}, {50, "complete:jump"}}));
}

TEST_F(StateTest, AddAnimationOnAnEmptyTrackWaitsOutItsDelay) {
  auto* s = Spawn();
  Record(*s);
  // With nothing playing, the delay still counts: jump starts at 0.25 s, its key comes at 0.5 s
  // (frame 30) and its end at 0.75 s (frame 45).
  s->AnimationState().AddAnimation(0, "jump", false, 0.25f);
  Frames(120);
  EXPECT_EQ(Only("event:"), (Log{{30, "event:apex"}}));
  EXPECT_EQ(Only("complete:"), (Log{{45, "complete:jump"}}));
}

TEST_F(StateTest, SetAnimationDropsQueuedEntriesAndEndsTheCurrentAtOnce) {
  auto* s = Spawn("Rig", "walk", true);
  Record(*s);
  // Left alone, this entry would take over when walk's loop ends on frame 60.
  s->AnimationState().AddAnimation(0, "jump", false, 0);
  Frames(10);
  s->AnimationState().SetAnimation(0, "idle", true);
  Log handover;
  for (auto& h : happened)
    if (h.second.rfind("event:", 0) != 0) handover.push_back(h);
  EXPECT_EQ(handover, (Log{{11, "end:walk"}, {11, "start:idle"}}));
  // Runs well past frame 60, where the dropped jump would have started.
  Frames(120);
  EXPECT_EQ(s->CurrentAnimationName(), "idle");
  EXPECT_TRUE(Only("start:jump").empty());
}

TEST_F(StateTest, ClearTrackEndsTheAnimationAndTheSetupPoseReturns) {
  auto* s = Spawn("Rig", "right", true);
  Record(*s);
  Frames(2);
  // The setup pose has root at x = 1 and the animation's translation of 10 is added to it.
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 11, 1e-4f);
  s->AnimationState().ClearTrack(0);
  // End is raised inside ClearTrack itself, without waiting for a step. The bone goes back to its
  // setup position with the next frame.
  EXPECT_EQ(happened, (Log{{3, "end:right"}}));
  EXPECT_EQ(s->CurrentAnimationName(), "");
  Frames(1);
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 1, 1e-4f);
}

TEST_F(StateTest, UnknownNameIsLoggedOnceAndTheCurrentAnimationGoesOn) {
  auto* s = Spawn("Rig", "walk", true);
  Record(*s);
  Frames(30);
  EXPECT_EQ(s->AnimationState().SetAnimation(0, "z-99", true), nullptr);
  EXPECT_EQ(s->AnimationState().AddAnimation(0, "z-99", true, 0), nullptr);
  // A refused name must not stay in the component's AnimationName field either, which is checked
  // below.
  s->SetAnimationName("z-99");
  Frames(30);
  EXPECT_EQ(s->CurrentAnimationName(), "walk");
  EXPECT_EQ(s->AnimationName, "walk");
  EXPECT_EQ(Only("complete:"), (Log{{60, "complete:walk"}}));  // still advancing on the same entry
  EXPECT_TRUE(Only("end:").empty());
  // Three failed requests share one line.
  EXPECT_EQ(LogLinesContaining("z-99"), 1);
  // Another skeleton asset with the same missing name has its own line.
  WriteAsset("Characters/Other.json", anim_test::kRig);
  auto* other = Spawn("Other", "", false, "Characters/Other");
  other->AnimationState().SetAnimation(0, "z-99", false);
  EXPECT_EQ(LogLinesContaining("z-99"), 2);
}

TEST_F(StateTest, TrackOutsideTheSupportedRangeIsRefusedWithOneLine) {
  auto* s = Spawn("Rig", "walk", true);
  // These are the nearest values on either side of the valid range. Trying -1 twice, through four
  // calls each time, shows that its line is not repeated.
  for (int track : {-1, AnimationState::kMaxTracks, -1}) {
    EXPECT_EQ(s->AnimationState().SetAnimation(track, "jump", false), nullptr);
    EXPECT_EQ(s->AnimationState().AddAnimation(track, "jump", false, 0), nullptr);
    EXPECT_EQ(s->AnimationState().GetCurrent(track), nullptr);
    s->AnimationState().ClearTrack(track);
  }
  EXPECT_EQ(LogLinesContaining("track -1 is outside"), 1);
  EXPECT_EQ(s->CurrentAnimationName(), "walk");
}

TEST_F(StateTest, UnknownInitialAnimationLeavesTheTrackEmpty) {
  auto* s = Spawn("Rig", "z-99", true);
  // The failed name was logged as the component came up, and running frames must not log it again.
  Frames(2);
  EXPECT_EQ(s->CurrentAnimationName(), "");
  EXPECT_EQ(LogLinesContaining("z-99"), 1);
}

TEST_F(StateTest, SetAnimationNameRestartsNothingWhenTheNameIsAlreadyPlaying) {
  auto* s = Spawn("Rig", "walk", true);
  Record(*s);
  Frames(10);
  s->SetAnimationName("walk");
  EXPECT_TRUE(Only("start:").empty());
  s->SetAnimationName("jump");
  EXPECT_EQ(Only("start:"), (Log{{11, "start:jump"}}));
  EXPECT_EQ(s->AnimationName, "jump");
  EXPECT_TRUE(s->AnimationState().GetCurrent(0)->loop);  // the component's loop flag
}

TEST_F(StateTest, CallbacksMaySetAnimationsAndRemoveListenersWhileBeingCalled) {
  auto* s = Spawn();
  AnimationState& st = s->AnimationState();
  std::vector<std::string> calls;
  // Declared ahead of the listeners because the first one captures both ids by reference, and
  // their values are known only once OnComplete has returned.
  int first = 0, second = 0;
  first = st.OnComplete([&](TrackEntry&) {
    calls.push_back("first");
    st.RemoveListener(first);
    st.RemoveListener(second);
  });
  second = st.OnComplete([&](TrackEntry&) { calls.push_back("second"); });
  st.OnComplete([&](TrackEntry&) { calls.push_back("third"); });
  TrackEntry* jump = st.SetAnimation(0, "jump", false);
  // Replaces jump while its Complete is still being delivered. The remaining state listeners must
  // still be called for jump.
  jump->onComplete = [&](TrackEntry&) { st.SetAnimation(0, "walk", false); };
  Frames(30);
  EXPECT_EQ(s->CurrentAnimationName(), "walk");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  // Walk starts as jump completes on frame 30 and lasts 60 frames, so its Complete reaches the one
  // listener left, the third.
  Frames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(StateTest, HigherTrackOverridesWhatItKeysAndLeavesTheRest) {
  auto* s = Spawn("Rig", "curves", true);
  s->AnimationState().SetAnimation(1, "right", true);
  Frames(30);
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 11, 1e-4f);        // track 1
  // Halfway through the linear stretch from 0 to 100. The animation on track 1 has no rotation
  // keys, so track 0 shows through.
  EXPECT_NEAR(s->Skeleton().FindBone("root")->rotation, 50, 1e-3f);  // track 0
  s->AnimationState().ClearTrack(1);
  // Rebuilds the pose without a step. Nothing on track 0 moves root, so x falls back to the setup
  // value.
  s->UpdatePose();
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 1, 1e-4f);
}

TEST_F(StateTest, MixCrossFadesBonePosesAndEndsTheOldEntryWhenDone) {
  auto* s = Spawn("Rig", "left", true);
  Record(*s);
  // The mix of 0.5 s, 30 frames, applies to the change made after this call; the animation begun
  // by Spawn is already playing.
  s->AnimationState().SetDefaultMix(0.5f);
  Frames(1);
  s->AnimationState().SetAnimation(0, "right", true);
  // With a mix, the replaced entry lives on while it fades, unlike a plain SetAnimation, which
  // ends it at once.
  EXPECT_TRUE(Only("end:").empty());
  Frames(15);
  // After 15 of the 30 frames both poses weigh half: 0 and 10 give 5, on top of the setup x of 1.
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 1 + 5, 1e-3f);
  Frames(14);
  EXPECT_TRUE(Only("end:").empty());
  Frames(1);
  EXPECT_EQ(Only("end:"), (Log{{31, "end:left"}}));
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 11, 1e-4f);
}

TEST_F(StateTest, WithoutMixTheNewPoseShowsAtOnce) {
  auto* s = Spawn("Rig", "left", true);
  Frames(1);
  // No default mix is set here, so one frame later the bone is at the full 11 with no blend.
  s->AnimationState().SetAnimation(0, "right", true);
  Frames(1);
  EXPECT_NEAR(s->Skeleton().FindBone("root")->x, 11, 1e-4f);
}

}  // namespace
