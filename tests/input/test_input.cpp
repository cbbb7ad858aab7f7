/*
 * Feeds pointer and back-key events to the Input service and checks what a game would see frame by
 * frame. Events from Press, Move, Release and PressBack wait until the next World::Step applies
 * them, so the tests feed first, step, and then ask the getters. Besides the table of pointer
 * frames, they cover a press made inside a component's Update, the trace lines of applied events,
 * and the back key beside a held pointer. Held state and position carry over from step to step, so
 * the order of frames matters.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/trace.h"

using namespace engine;
using Phase = Touch::Phase;

namespace {

struct Event {
  char kind;  // 'd'own, 'm'ove, 'u'p
  float x, y;
};

// What the game sees in the frame after `events` were fed.
struct Frame {
  std::vector<Event> events;
  // down and up tell what happened during the frame, held what is true at its end: a press and
  // release in one frame give true, true, false.
  bool down, up, held;
  int touches;
  Phase phase;  // of touch 0, when touches is 1
  Vec2 position;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
};

// Any kind other than 'd' or 'm' counts as a release, so a mistyped letter in the table would lift
// the pointer instead of failing.
void Feed(Input& input, const std::vector<Event>& events) {
  for (const auto& e : events) {
    if (e.kind == 'd') input.Press({e.x, e.y});
    else if (e.kind == 'm') input.Move({e.x, e.y});
    else input.Release({e.x, e.y});
  }
}

TEST(Input, FrameSemanticsOfThePointer) {
  // Frames of a case build on one another: the drag to (15, 25) in the third frame of the first
  // case is why the fourth expects Stationary at (15, 25) without any event.
  const Case cases[] = {
      {"press, hold, drag, release over frames",
       {{{{'d', 10, 20}}, true, false, true, 1, Phase::Began, {10, 20}},
        {{}, false, false, true, 1, Phase::Stationary, {10, 20}},
        {{{'m', 15, 25}}, false, false, true, 1, Phase::Moved, {15, 25}},
        {{}, false, false, true, 1, Phase::Stationary, {15, 25}},
        {{{'u', 16, 26}}, false, true, false, 1, Phase::Ended, {16, 26}},
        {{}, false, false, false, 0, Phase::Ended, {16, 26}}}},
      {"press and release within one frame both show",
       {{{{'d', 5, 5}, {'m', 6, 6}, {'u', 7, 7}}, true, true, false, 1, Phase::Ended, {7, 7}},
        {{}, false, false, false, 0, Phase::Ended, {7, 7}}}},
      {"lift and land again within one frame",
       {{{{'d', 1, 1}}, true, false, true, 1, Phase::Began, {1, 1}},
        {{{'u', 1, 1}, {'d', 9, 9}}, true, true, true, 1, Phase::Began, {9, 9}},
        {{}, false, false, true, 1, Phase::Stationary, {9, 9}}}},
      {"hovering moves the pointer without a touch",
       {{{{'m', 30, 40}}, false, false, false, 0, Phase::Ended, {30, 40}},
        {{{'m', 31, 41}, {'m', 32, 42}}, false, false, false, 0, Phase::Ended, {32, 42}}}},
      {"a release with nothing held and a second press only move the pointer",
       {{{{'u', 3, 3}}, false, false, false, 0, Phase::Ended, {3, 3}},
        {{{'d', 4, 4}}, true, false, true, 1, Phase::Began, {4, 4}},
        {{{'d', 5, 5}}, false, false, true, 1, Phase::Moved, {5, 5}}}},
  };
  for (const auto& c : cases) {
    // A new World for each case, so a pointer left held by one (the third case ends that way) is
    // not held at the start of the next.
    World world;
    auto& input = world.AddService<Input>();
    for (size_t f = 0; f < c.frames.size(); ++f) {
      const Frame& e = c.frames[f];
      SCOPED_TRACE(::testing::Message() << c.name << ", frame " << f);
      Feed(input, e.events);
      world.Step(1.0 / 60);
      EXPECT_EQ(input.GetMouseButtonDown(0), e.down);
      EXPECT_EQ(input.GetMouseButtonUp(0), e.up);
      EXPECT_EQ(input.GetMouseButton(0), e.held);
      EXPECT_EQ(input.touchCount(), e.touches);
      EXPECT_EQ(input.mousePosition(), e.position);
      // Asked even when no touch exists: the position must still follow the pointer, while
      // fingerId -1 marks the touch as absent.
      const Touch t = input.GetTouch(0);
      EXPECT_EQ(t.position, e.position);
      if (e.touches == 1) {
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, e.phase);
      } else {
        EXPECT_EQ(t.fingerId, -1);
      }
      // Only button 0 and touch 0 exist.
      EXPECT_FALSE(input.GetMouseButtonDown(1) || input.GetMouseButtonUp(1) || input.GetMouseButton(1));
      EXPECT_EQ(input.GetTouch(1).fingerId, -1);
    }
  }
}

// Feeds the pointer from inside a frame, as a window's event pump or a script might.
struct PressInUpdate : Component {
  Input* input = nullptr;
  // Starts true, so the EXPECT_FALSE in the test also fails if Update never ran.
  bool sawDownInSameFrame = true;
  bool fed = false;
  void Update() override {
    if (fed) return;
    input->Press({50, 60});
    fed = true;
    sawDownInSameFrame = input->GetMouseButtonDown(0);
  }
};

TEST(Input, AnEventFedDuringAFrameLandsInTheNext) {
  World world;
  auto& input = world.AddService<Input>();
  auto* feeder = world.CreateGameObject("feeder")->AddComponent<PressInUpdate>();
  feeder->input = &input;
  world.Step(1.0 / 60);
  EXPECT_FALSE(feeder->sawDownInSameFrame);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  world.Step(1.0 / 60);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), Vec2(50, 60));
}

TEST(Input, EachAppliedEventIsOneTraceLine) {
  World world;
  std::ostringstream out;
  world.trace().SetOutput(&out);
  auto& input = world.AddService<Input>(&world.trace());
  // Uses up frame 0 with no input, so the events fed after it are traced under "f":1 and the
  // release, one step later, under "f":2.
  world.Step(1.0 / 60);
  input.Press({10, 20});
  input.Move({11.5f, 20});
  EXPECT_EQ(out.str(), "");  // nothing until the frame applies them
  world.Step(1.0 / 60);
  input.Release({12, 21});
  world.Step(1.0 / 60);

  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Each line is matched at its head and tail, leaving open whatever the trace writes between the
  // frame number and "ev".
  const struct {
    const char* frame;
    const char* tail;
  } expected[] = {
      {"{\"f\":1,", "\"ev\":\"input\",\"what\":\"down\",\"x\":10,\"y\":20}"},
      {"{\"f\":1,", "\"ev\":\"input\",\"what\":\"move\",\"x\":11.5,\"y\":20}"},
      {"{\"f\":2,", "\"ev\":\"input\",\"what\":\"up\",\"x\":12,\"y\":21}"},
  };
  // Must stop here on a wrong count, since the loop uses the line index to read expected.
  ASSERT_EQ(lines.size(), std::size(expected)) << out.str();
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(expected[i].frame, 0), 0u) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(expected[i].tail)) << lines[i];
  }
}

TEST(Input, BackShowsForTheOneFrameAfterItWasPressedAndLeavesThePointerAlone) {
  World world;
  std::ostringstream out;
  world.trace().SetOutput(&out);
  auto& input = world.AddService<Input>(&world.trace());
  input.Press({10, 20});
  world.Step(1.0 / 60);
  EXPECT_FALSE(input.backPressed());
  input.PressBack();
  EXPECT_FALSE(input.backPressed());  // not before the frame applies it
  world.Step(1.0 / 60);
  EXPECT_TRUE(input.backPressed());
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(10, 20));
  world.Step(1.0 / 60);
  EXPECT_FALSE(input.backPressed());
  EXPECT_NE(out.str().find("\"ev\":\"input\",\"what\":\"back\"}"), std::string::npos) << out.str();
}

}  // namespace
