// Targets that go away, and callbacks that kill, create and destroy in the middle of a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tween/tween_world.h"

using namespace engine;
using engine::testing::TweenWorld;

namespace {

using Lifetime = TweenWorld;

TEST_F(Lifetime, ATweenWhoseTargetIsDestroyedDiesWithoutAnotherCallback) {
  struct Case {
    const char* what;
    std::function<TweenRef(Tweens&, GameObject*)> make;
  };
  const Case cases[] = {
      {"move", [](Tweens& t, GameObject* go) { return t.Move(go, {5, 0, 0}, 1.0f); }},
      {"scale", [](Tweens& t, GameObject* go) { return t.Scale(go, {2, 2, 2}, 1.0f); }},
      {"rotate", [](Tweens& t, GameObject* go) { return t.Rotate(go, 90, 1.0f); }},
      {"path", [](Tweens& t, GameObject* go) { return t.Path(go, {{1, 1, 0}, {2, 0, 0}}, 1.0f); }},
      {"float", [](Tweens& t, GameObject* go) {
         return t.Float(go, 0, 1, 1.0f, [go](float v) { go->transform().SetLocalScale({v, v, v}); });
       }},
      {"alpha", [](Tweens& t, GameObject* go) {
         return t.Alpha(
             go, [go] { return go->transform().localScale().x; },
             [go](float v) { go->transform().SetLocalScale({v, v, v}); }, 0, 1.0f);
       }},
      {"delayed call", [](Tweens& t, GameObject* go) {
         return t.DelayedCall(go, 0.5f, [go] { go->SetName("late"); });
       }},
      {"owned by a component", [](Tweens& t, GameObject* go) {
         auto* owner = go->AddComponent<Component>();
         return t.DelayedCall(owner, 0.5f, [owner] { owner->SetEnabled(false); }, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = world.CreateGameObject("target");
    int callbacks = 0;
    TweenRef t = c.make(tweens, go)
                     .OnUpdate([&] { ++callbacks; })
                     .OnComplete([&] { ++callbacks; })
                     .OnKill([&] { ++callbacks; });
    Frames(10);
    EXPECT_TRUE(t.IsActive());
    int before = callbacks;
    world.Destroy(go);  // freed at the end of the next frame, silent from now on
    Frames(61);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(callbacks, before);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

// Destroys its object from Update when told to: the request comes before the tweens' turn.
struct DestroyInUpdate : Component {
  GameObject* victim = nullptr;
  void Update() override {
    if (victim) world().Destroy(victim);
    victim = nullptr;
  }
};

TEST_F(Lifetime, ADestroyRequestSilencesTheTweensOfTheObjectAndItsSubtreeThatFrame) {
  // The owner is the destroyed object, a child of it or a component of either; the request is
  // made from Update or from a delayed call earlier in the same pass. The owner still exists
  // until the frame ends, but nothing it owns may run after the request.
  struct Case {
    const char* what;
    bool fromCallback;
    std::function<Handle<Object>(GameObject* root, GameObject* child)> owner;
  };
  const Case cases[] = {
      {"the object, from Update", false, [](GameObject* r, GameObject*) { return Handle<Object>(r); }},
      {"a child, from Update", false, [](GameObject*, GameObject* c) { return Handle<Object>(c); }},
      {"a component of the child, from Update", false,
       [](GameObject*, GameObject* c) { return Handle<Object>(c->AddComponent<Component>()); }},
      {"the object, from a callback", true, [](GameObject* r, GameObject*) { return Handle<Object>(r); }},
      {"a component of the object, from a callback", true,
       [](GameObject* r, GameObject*) { return Handle<Object>(r->AddComponent<Component>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", root);
    auto* killer = world.CreateGameObject("killer")->AddComponent<DestroyInUpdate>();
    Handle<Object> owner = c.owner(root, child);
    std::vector<std::string> calls;
    if (c.fromCallback) tweens.DelayedCall(0.5f, [&] { world.Destroy(root); });
    tweens.DelayedCall(owner, 0.5f, [&] { calls.push_back("delayed call"); });
    tweens.Float(owner, 0, 1, 0.5f, [&](float v) {
      if (v >= 1.0f) calls.push_back("float");  // only its last update, on frame 30
    });
    tweens.Float(owner, 0, 1, 1.0f, nullptr).OnKill([&] { calls.push_back("kill"); });
    Frames(29);  // the calls are due on frame 30
    if (!c.fromCallback) killer->victim = root;
    Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(owner);  // freed at the end of that frame
    Frames(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    world.DestroyImmediate(killer->gameObject());
  }
}

TEST_F(Lifetime, ASequenceGoesOnWhenOneChildsTargetIsDestroyed) {
  GameObject* gone = world.CreateGameObject("gone");
  GameObject* kept = world.CreateGameObject("kept");
  int goneCallbacks = 0, completes = 0;
  Sequence seq = tweens.NewSequence();
  seq.Append(tweens.MoveLocal(gone, {1, 0, 0}, 0.5f).OnComplete([&] { ++goneCallbacks; }))
      .Join(tweens.MoveLocal(kept, {1, 0, 0}, 0.5f))
      .Append(tweens.Scale(kept, {2, 2, 2}, 0.5f))
      .OnComplete([&] { ++completes; });
  Frames(10);
  world.DestroyImmediate(gone);
  Frames(60);
  EXPECT_EQ(goneCallbacks, 0);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kept->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(Lifetime, KillAllFromInsideACallbackStopsEveryOtherTweenThatFrame) {
  std::vector<std::string> calls;
  float value = 0;
  int updatesAfterKill = 0;
  bool killed = false;
  int64_t freshAt = 0;
  tweens.Float(nullptr, 0, 1, 2.0f, [&](float v) {
    value = v;
    if (killed) ++updatesAfterKill;
  });
  tweens.DelayedCall(0.5f, [&] { calls.push_back("before"); });
  tweens.DelayedCall(0.5f, [&] {
    calls.push_back("killer");
    tweens.KillAll();  // what a replay does
    killed = true;
    tweens.DelayedCall(0, [&] { freshAt = FrameNow(); });  // started after the kill: survives
  });
  tweens.DelayedCall(0.5f, [&] { calls.push_back("after"); });
  Sequence seq = tweens.NewSequence();
  seq.AppendInterval(0.5f).AppendCallback([&] { calls.push_back("in sequence"); });
  Frames(90);
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "killer"}));
  EXPECT_EQ(updatesAfterKill, 0);
  EXPECT_EQ(freshAt, 31);  // next frame, not the frame it was made in
  EXPECT_LT(value, 1.0f);
}

TEST_F(Lifetime, CallbacksThatKillTweensLaterInTheFrameOrThemselves) {
  int victimCallbacks = 0, selfUpdates = 0, selfCompletes = 0;
  TweenRef victim;
  tweens.DelayedCall(0.25f, [&] { victim.Kill(); });
  victim = tweens.Float(nullptr, 0, 1, 1.0f, [&](float) { ++victimCallbacks; })
               .OnComplete([&] { ++victimCallbacks; });
  TweenRef self;
  // Killed by its own update on its last frame: it must not complete.
  self = tweens.Float(nullptr, 0, 1, 5.0f / 60, nullptr)
             .OnUpdate([&] {
               if (++selfUpdates == 5) self.Kill();
             })
             .OnComplete([&] { ++selfCompletes; });
  Frames(90);
  EXPECT_EQ(victimCallbacks, 14);  // frames 1..14; killed before its turn on frame 15
  EXPECT_EQ(selfUpdates, 5);
  EXPECT_EQ(selfCompletes, 0);
}

TEST_F(Lifetime, ACallbackDestroyingAnObjectAtOnceSilencesItsTweensLaterInThePass) {
  GameObject* a = world.CreateGameObject("a");
  GameObject* b = world.CreateGameObject("b");
  int bCallbacks = 0;
  tweens.DelayedCall(0.2f, [&] { world.DestroyImmediate(b); });
  tweens.MoveLocal(b, {1, 0, 0}, 1.0f).OnUpdate([&] { ++bCallbacks; }).OnKill([&] { ++bCallbacks; });
  tweens.Scale(a, {2, 2, 2}, 0.5f);
  Frames(60);
  EXPECT_EQ(bCallbacks, 11);  // frames 1..11; on frame 12 its target is gone before its turn
  EXPECT_EQ(a->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(Lifetime, TweensStartedFromACallbackWaitForTheNextFrame) {
  // Enough of them to grow the scheduler's storage while the frame's pass is running.
  int fired = 0, madeAt = 0;
  tweens.DelayedCall(0.1f, [&] {
    madeAt = static_cast<int>(FrameNow());
    for (int i = 0; i < 3000; ++i) tweens.DelayedCall(0, [&] { ++fired; });
  });
  Frames(6);
  EXPECT_EQ(madeAt, 6);
  EXPECT_EQ(fired, 0);
  Frames(1);
  EXPECT_EQ(fired, 3000);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Lifetime, OnKillMayKillEverythingElse) {
  int kills = 0;
  for (int i = 0; i < 4; ++i)
    tweens.DelayedCall(1.0f, nullptr).OnKill([&] {
      ++kills;
      tweens.KillAll();
    });
  Frames(5);
  tweens.KillAll();
  EXPECT_EQ(kills, 4);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
