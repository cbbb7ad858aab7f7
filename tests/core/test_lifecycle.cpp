#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

std::string g_nextId = "r";

// Records every hook it receives; its id is taken at construction so Awake already knows it.
struct Recorder : Component {
  std::string id = g_nextId;
  void Awake() override { g_calls->push_back(id + ".Awake"); }
  void OnEnable() override { g_calls->push_back(id + ".OnEnable"); }
  void Start() override { g_calls->push_back(id + ".Start"); }
  void Update() override { g_calls->push_back(id + ".Update"); }
  void FixedUpdate() override { g_calls->push_back(id + ".FixedUpdate"); }
  void LateUpdate() override { g_calls->push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls->push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls->push_back(id + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEcho(false);
    g_calls = &calls;
  }
  void TearDown() override { g_calls = nullptr; }
  Recorder* Add(GameObject* go, std::string id) {
    g_nextId = std::move(id);
    return go->AddComponent<Recorder>();
  }
  std::vector<std::string> calls;
};

TEST_F(Lifecycle, AddToActiveObjectRunsAwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  World w;
  auto* go = w.CreateGameObject("a");
  Add(go, "a");
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  calls.clear();
  w.Step(1.0 / 60);  // 1/60 s < 0.02 s: no fixed step yet
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
  World w;
  auto* go = w.CreateGameObject("a");
  go->SetActive(false);
  Add(go, "a");
  EXPECT_TRUE(calls.empty());
  w.Step(1.0 / 60);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildrenAndKeepsTheirActiveSelf) {
  World w;
  auto* parent = w.CreateGameObject("p");
  auto* child = w.CreateGameObject("c", parent);
  Add(child, "c");
  calls.clear();
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
  calls.clear();
  child->SetActive(false);  // no change in hierarchy: no hook
  parent->SetActive(true);
  EXPECT_TRUE(calls.empty());
  child->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesButEnableHooksOnEveryChange) {
  World w;
  auto* go = w.CreateGameObject("a");
  auto* r = Add(go, "a");
  calls.clear();
  r->SetEnabled(false);
  w.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
  calls.clear();
  r->SetEnabled(true);
  w.Step(1.0 / 60);  // 2/60 s of game time: the first fixed step falls in this frame
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadEmpty) {
  World w;
  auto* go = w.CreateGameObject("a");
  auto* child = w.CreateGameObject("b", go);
  Add(go, "a");
  Add(child, "b");
  Handle<GameObject> h = go;
  Handle<Recorder> hc = child->GetComponent<Recorder>();
  w.Step(1.0 / 60);
  calls.clear();
  w.Destroy(go);
  EXPECT_TRUE(h);  // still there until the frame ends
  EXPECT_TRUE(h->pendingDestroy());
  w.Step(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc);
  // Pending objects get no more updates; disable hooks come before destroy hooks.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
  EXPECT_TRUE(w.roots().empty());
}

struct SelfDestroyer : Component {
  int updates = 0;
  void Update() override {
    ++updates;
    world().Destroy(gameObject());
    world().Destroy(gameObject());  // twice is harmless
  }
};

TEST_F(Lifecycle, ObjectDestroyingItselfInUpdateIsSafe) {
  World w;
  auto* go = w.CreateGameObject("a");
  auto* s = go->AddComponent<SelfDestroyer>();
  Handle<SelfDestroyer> hs = s;
  w.Step(1.0 / 60);
  EXPECT_FALSE(hs);
  w.Step(1.0 / 60);
}

struct Spawner : Component {
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (!spawned) {
      spawned = true;
      g_nextId = "late";
      world().CreateGameObject("late")->AddComponent<Recorder>();
    }
  }
  bool spawned = false;
};

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
  World w;
  w.CreateGameObject("s")->AddComponent<Spawner>();
  w.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  calls.clear();
  w.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, LoadingObjectWaitsForEndLoading) {
  World w;
  auto* root = w.CreateGameObject("prefab");
  w.BeginLoading(root);
  auto* child = w.CreateGameObject("child", root);
  Add(child, "c");
  EXPECT_TRUE(calls.empty());
  w.EndLoading(root);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, WorldTeardownDestroysEverything) {
  {
    World w;
    Add(w.CreateGameObject("a"), "a");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

// Runs `action` on its object from OnDisable or from OnDestroy.
struct TeardownAction : Component {
  bool fromDisable = true;
  std::function<void(GameObject*)> action;
  void OnDisable() override {
    if (fromDisable && action) action(gameObject());
  }
  void OnDestroy() override {
    if (!fromDisable && action) action(gameObject());
  }
};

TEST_F(Lifecycle, TeardownHooksMayAddComponentsAndObjects) {
  // Whatever a teardown hook adds to the dying tree goes with it, silently; a live object it
  // moves in gets its own teardown hooks; what it makes elsewhere lives on. Enough components
  // are added to move the object's list in memory.
  struct Case {
    const char* what;
    std::function<void(GameObject*)> action;
    std::vector<std::string> heard;  // hooks of what was added, in that frame and the next
  };
  const Case cases[] = {
      {"components on the dying object",
       [](GameObject* go) {
         g_nextId = "extra";
         for (int i = 0; i < 9; ++i) go->AddComponent<Recorder>();
       },
       {}},
      {"a child of the dying object",
       [](GameObject* go) {
         g_nextId = "child";
         go->world().CreateGameObject("child", go)->AddComponent<Recorder>();
       },
       {}},
      {"a new root object",
       [](GameObject* go) {
         g_nextId = "root";
         go->world().CreateGameObject("spawned")->AddComponent<Recorder>();
       },
       {"root.Awake", "root.OnEnable", "root.Start", "root.FixedUpdate", "root.Update", "root.LateUpdate"}},
      {"a live object moved under the dying one",
       [](GameObject* go) {
         g_nextId = "moved";
         GameObject* other = go->world().CreateGameObject("moved");
         other->AddComponent<Recorder>();
         other->SetParent(go);
       },
       {"moved.Awake", "moved.OnEnable", "moved.OnDisable", "moved.OnDestroy"}},
  };
  for (bool fromDisable : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fromDisable ? " from OnDisable" : " from OnDestroy"));
      World w;
      auto* go = w.CreateGameObject("dying");
      Add(go, "a");
      auto* hook = go->AddComponent<TeardownAction>();
      hook->fromDisable = fromDisable;
      hook->action = c.action;
      Add(go, "b");
      w.Step(1.0 / 60);
      calls.clear();
      w.Destroy(go);
      w.Step(1.0 / 60);
      w.Step(1.0 / 60);
      std::vector<std::string> own, added;
      for (const auto& call : calls) (call[1] == '.' ? own : added).push_back(call);
      EXPECT_EQ(own, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
      EXPECT_EQ(added, c.heard);
      EXPECT_EQ(w.Find("dying", true), nullptr);
      calls.clear();
    }
}

TEST_F(Lifecycle, TeardownHooksMayRemoveComponentsAndObjectsAtOnce) {
  // A disable hook of the dying object removes a sibling component or its child object outright;
  // what is gone gets its hooks once, from the removal, and the pass goes on with the rest.
  struct Case {
    const char* what;
    std::function<void(GameObject*)> action;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a sibling component",
       [](GameObject* go) {
         for (auto& c : go->components())
           if (auto* r = dynamic_cast<Recorder*>(c.get()); r && r->id == "b") {
             go->world().DestroyImmediate(r);
             return;
           }
       },
       {"a.OnDisable", "b.OnDisable", "b.OnDestroy", "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}},
      {"the child object",
       [](GameObject* go) { go->world().DestroyImmediate(go->FindChild("child")); },
       {"a.OnDisable", "c.OnDisable", "c.OnDestroy", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto* go = w.CreateGameObject("dying");
    Add(go, "a");
    go->AddComponent<TeardownAction>()->action = c.action;
    Add(go, "b");
    Add(w.CreateGameObject("child", go), "c");
    w.Step(1.0 / 60);
    calls.clear();
    w.Destroy(go);
    w.Step(1.0 / 60);
    w.Step(1.0 / 60);
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(w.roots().empty());
    calls.clear();
  }
}

TEST_F(Lifecycle, NeverActivatedComponentGetsNoDestroyHook) {
  {
    World w;
    auto* go = w.CreateGameObject("a");
    go->SetActive(false);
    Add(go, "a");
  }
  EXPECT_TRUE(calls.empty());
}

// Each type overrides some of the frame hooks; the World stops calling the ones it does not, and
// the overridden ones keep coming every frame (a derived type's override too), with Start first.
struct OnlyStart : Component {
  int starts = 0;
  void Start() override { ++starts; }
};
struct OnlyLate : OnlyStart {
  int lates = 0;
  void LateUpdate() override { ++lates; }
};
struct OnlyFixed : OnlyStart {
  int fixeds = 0;
  void FixedUpdate() override { ++fixeds; }
};
struct UpdateOnDerived : OnlyLate {  // adds Update below a type that has none
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(FrameHooks, OnlyTheHooksATypeOverridesAreCalledAndStartComesFirst) {
  World world;
  GameObject* go = world.CreateGameObject("Hooks");
  auto* none = go->AddComponent<OnlyStart>();
  auto* late = go->AddComponent<OnlyLate>();
  auto* fixed = go->AddComponent<OnlyFixed>();
  auto* derived = go->AddComponent<UpdateOnDerived>();
  for (int i = 0; i < 3; ++i) world.Step(Time::kDefaultFixedDelta);  // one fixed step a frame
  for (const OnlyStart* c : {static_cast<OnlyStart*>(none), static_cast<OnlyStart*>(late),
                             static_cast<OnlyStart*>(fixed), static_cast<OnlyStart*>(derived)})
    EXPECT_EQ(c->starts, 1);
  EXPECT_EQ(late->lates, 3);
  EXPECT_EQ(fixed->fixeds, 3);
  EXPECT_EQ(derived->updates, 3);
  EXPECT_EQ(derived->lates, 3);
  // A component added later gets its hooks from its first frame on.
  auto* second = go->AddComponent<UpdateOnDerived>();
  world.Step(Time::kDefaultFixedDelta);
  EXPECT_EQ(second->starts, 1);
  EXPECT_EQ(second->updates, 1);
  EXPECT_EQ(second->lates, 1);
}

}  // namespace
