// The callables tweens keep: a capture of a Handle and a few words stays inside the callable, a
// bigger one goes to the heap; either way it runs once per call and is destroyed exactly once.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/tween/inline_function.h"
#include "tween_world.h"

namespace engine::testing {
namespace {

// Counts its copies' destructions into `destroyed` (moved-from copies do not count).
struct Probe {
  int* destroyed;
  explicit Probe(int* d) : destroyed(d) {}
  Probe(Probe&& o) noexcept : destroyed(std::exchange(o.destroyed, nullptr)) {}
  Probe(const Probe& o) = default;
  ~Probe() {
    if (destroyed) ++*destroyed;
  }
};

TEST(InlineFunction, KeepsSmallCapturesInsideAndRunsAndDestroysEachOnce) {
  World world;
  GameObject* go = world.CreateGameObject("Owner");
  int calls = 0, destroyed = 0;
  struct Case {
    const char* what;
    std::function<TweenCallback()> make;
    bool inlined;
  };
  const std::array<Case, 3> cases = {{
      {"a handle and three words",
       [&] {
         return TweenCallback([&calls, p = Probe(&destroyed), h = Handle<GameObject>(go), a = 1, b = 2.0] {
           calls += h ? a + static_cast<int>(b) - 2 : 100;
         });
       },
       true},
      {"a std::function", [&] { return TweenCallback(std::function<void()>([&calls, p = Probe(&destroyed)] { ++calls; })); },
       true},
      {"a capture bigger than the buffer",
       [&] {
         std::array<char, 96> big{};
         big[95] = 1;
         return TweenCallback([&calls, p = Probe(&destroyed), big] { calls += big[95]; });
       },
       false},
  }};
  for (const Case& c : cases) {
    calls = destroyed = 0;
    {
      TweenCallback fn = c.make();
      EXPECT_EQ(fn.storedInline(), c.inlined) << c.what;
      TweenCallback moved = std::move(fn);
      EXPECT_FALSE(fn) << c.what;
      ASSERT_TRUE(moved) << c.what;
      moved();
      TweenCallback assigned;
      assigned = std::move(moved);
      assigned();
      EXPECT_EQ(calls, 2) << c.what;
      EXPECT_EQ(destroyed, 0) << c.what;
    }
    EXPECT_EQ(destroyed, 1) << c.what;
  }
}

TEST(InlineFunction, EmptyCallablesMakeAnEmptyOne) {
  void (*none)() = nullptr;
  EXPECT_FALSE(TweenCallback(std::function<void()>()));
  EXPECT_FALSE(TweenCallback(none));
  EXPECT_FALSE(TweenCallback(nullptr));
  EXPECT_FALSE(TweenCallback());
  TweenCallback fn = [] {};
  fn = nullptr;
  EXPECT_FALSE(fn);
}

class Callbacks : public TweenWorld {};

// Both storages through the scheduler: run on time, then freed with the slot (the leak checker
// sees a heap capture that is never freed).
TEST_F(Callbacks, DelayedCallsWithSmallAndLargeCapturesRunOnceAndAreFreed) {
  GameObject* go = world.CreateGameObject("Owner");
  Handle<GameObject> h = go;
  int small = 0, large = 0, destroyed = 0;
  std::array<int, 32> payload{};
  payload[31] = 1;
  tweens.DelayedCall(h, 0.1f, [h, &small, p = Probe(&destroyed)] { small += h ? 1 : 100; });
  tweens.DelayedCall(0.1f, [&large, payload, p = Probe(&destroyed)] { large += payload[31]; });
  Frames(5);
  EXPECT_EQ(small + large, 0);
  Frames(2);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(large, 1);
  EXPECT_EQ(destroyed, 2);
  Frames(10);
  EXPECT_EQ(small + large, 2);
}

}  // namespace
}  // namespace engine::testing
