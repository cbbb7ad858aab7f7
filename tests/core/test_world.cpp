/*
 * Exercises the World from outside: frame timing against fixed steps, trace output, cloning of
 * object trees, lookup by path or type, ordering of systems and seeded random numbers. Each test
 * owns its World and drives time solely through Step, so results do not depend on the real clock.
 * Small components and systems declared here count or log their calls, and the tests compare these
 * records with the time and objects the World reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

struct Counter : Component {
  int fixed = 0, updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

// Sixty frames of 1/60 s make one second, which holds 50 steps of 0.02 s. At time scale 0 Update
// still runs each frame, so updates reach 120 while game time stays at 1 and unscaled time goes on
// to 2.
TEST(Frame, FiftyFixedStepsInSixtyFramesAndNoneWhileTimeScaleIsZero) {
  World w;
  auto* c = w.CreateGameObject("c")->AddComponent<Counter>();
  for (int i = 0; i < 60; ++i) w.Step(1.0 / 60);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(c->updates, 60);
  EXPECT_NEAR(w.time().time, 1.0, 1e-9);
  EXPECT_EQ(w.time().frameCount, 60);
  w.SetTimeScale(0);
  for (int i = 0; i < 60; ++i) w.Step(1.0 / 60);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(c->updates, 120);
  EXPECT_NEAR(w.time().time, 1.0, 1e-9);
  EXPECT_NEAR(w.time().unscaledTime, 2.0, 1e-6);
  EXPECT_FLOAT_EQ(w.time().deltaTime, 0);
  EXPECT_NEAR(w.time().unscaledDeltaTime, 1.0 / 60, 1e-7);
}

TEST(Frame, HalfTimeScaleHalvesGameTime) {
  World w;
  auto* c = w.CreateGameObject("c")->AddComponent<Counter>();
  w.SetTimeScale(0.5f);
  for (int i = 0; i < 120; ++i) w.Step(1.0 / 60);
  EXPECT_NEAR(w.time().time, 1.0, 1e-6);
  EXPECT_EQ(c->fixed, 50);
}

TEST(Frame, LongStallIsCappedNotReplayed) {
  World w;
  auto* c = w.CreateGameObject("c")->AddComponent<Counter>();
  w.Step(5.0);
  // Replaying the full 5 s would take 250 steps.
  EXPECT_LE(c->fixed, 17);
  EXPECT_NEAR(w.time().time, Time::kMaxDelta, 1e-6);
}

TEST(Frame, AfterAStallFixedTimeKeepsUpWithGameTime) {
  // Game time and the fixed steps obey one cap: a frame advances game time by at most
  // Time::kMaxDelta, and the fixed steps cover what it advanced to less than one step, so physics
  // is never left behind for the rest of the run.
  struct Case {
    double stall;
    float timeScale;
  };
  const Case cases[] = {{0.1, 1}, {0.2, 1}, {1.0 / 3, 1}, {5.0, 1}, {5.0, 0.5f}, {5.0, 2}, {5.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stall " + std::to_string(c.stall) + " s at time scale " + std::to_string(c.timeScale));
    World w;
    auto* counter = w.CreateGameObject("c")->AddComponent<Counter>();
    w.SetTimeScale(c.timeScale);
    // Seven frames make about 0.117 s. At time scale 1 that is five fixed steps with almost a
    // whole step left over, the hardest start for the stall.
    for (int i = 0; i < 7; ++i) w.Step(1.0 / 60);  // a remainder carried into the stall
    const Time& t = w.time();
    double before = t.time;
    w.Step(c.stall);
    const double cap = Time::kMaxDelta;
    // The cap applies twice, to the real frame length and again after scaling. A 5 s stall
    // therefore advances half the cap at scale 0.5, but one cap and not two at scale 2.
    EXPECT_NEAR(t.time - before, std::min(std::min(c.stall, cap) * c.timeScale, cap), 1e-6);
    for (int frame = 0; frame < 60; ++frame) {
      EXPECT_GE(t.time - t.fixedTime, -1e-6);
      ASSERT_LT(t.time - t.fixedTime, t.fixedDeltaTime) << "frame " << frame << " after the stall";
      w.Step(1.0 / 60);
    }
    // Every step that fixedTime accounts for must really have reached the component, so time
    // cannot be skipped to catch up.
    EXPECT_NEAR(counter->fixed * static_cast<double>(t.fixedDeltaTime), t.fixedTime, 1e-5);
  }
}

TEST(Frame, TimeScaleChangesAreTraced) {
  World w;
  std::ostringstream out;
  w.trace().SetOutput(&out);
  w.SetTimeScale(0);
  // Setting the value it already has writes no line, so three calls leave two lines.
  w.SetTimeScale(0);
  w.SetTimeScale(1);
  EXPECT_EQ(out.str(),
            "{\"f\":0,\"t\":0,\"rt\":0,\"ev\":\"timescale\",\"value\":0}\n"
            "{\"f\":0,\"t\":0,\"rt\":0,\"ev\":\"timescale\",\"value\":1}\n");
}

TEST(Trace, LogLinesReachTheTraceWithEscapedText) {
  log::SetEcho(false);
  World w;
  std::ostringstream out;
  w.trace().SetOutput(&out);
  // The log call names no world, yet the line lands in this world's trace. The newline is kept as
  // an escape, so the record stays on one line.
  log::Warning("say \"hi\"\n");
  EXPECT_EQ(out.str(), "{\"f\":0,\"t\":0,\"rt\":0,\"ev\":\"log\",\"text\":\"say \\\"hi\\\"\\n\",\"level\":\"warning\"}\n");
}

// The handles cover a single object, a component and a list, the three shapes of reference that
// cloning has to remap. The cloned counter is not registered as a field.
struct Node : Component {
  Handle<GameObject> target;
  Handle<Node> peer;
  std::vector<Handle<GameObject>> list;
  float speed = 1;
  int cloned = 0;
  void OnCloned() override { ++cloned; }
};

TEST(Instantiate, CopiesFieldsAndRemapsReferencesInsideTheCopy) {
  World w;
  // Registration tells the World which fields the type has, so it comes before the copy is made.
  w.types().Register<Node>("Node").Field("target", &Node::target).Field("peer", &Node::peer)
      .Field("list", &Node::list).Field("speed", &Node::speed);
  auto* outside = w.CreateGameObject("outside");
  auto* root = w.CreateGameObject("root");
  auto* a = w.CreateGameObject("a", root);
  auto* b = w.CreateGameObject("b", root);
  root->SetTag("Player");
  b->SetActive(false);
  auto* na = a->AddComponent<Node>();
  auto* nb = b->AddComponent<Node>();
  na->target = b;
  na->peer = nb;
  // One entry inside the copied tree, one outside it and one empty, each of which is treated
  // differently.
  na->list = {b, outside, nullptr};
  na->speed = 7;
  auto* copy = w.Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag(), "Player");
  auto* ca = copy->FindChild("a");
  auto* cb = copy->FindChild("b");
  ASSERT_TRUE(ca && cb);
  EXPECT_FALSE(cb->activeSelf());
  auto* nca = ca->GetComponent<Node>();
  ASSERT_NE(nca, nullptr);
  EXPECT_EQ(nca->target.get(), cb);
  EXPECT_EQ(nca->peer.get(), cb->GetComponent<Node>());
  ASSERT_EQ(nca->list.size(), 3u);
  EXPECT_EQ(nca->list[0].get(), cb);
  EXPECT_EQ(nca->list[1].get(), outside);  // outside the copied tree: kept as is
  EXPECT_FALSE(nca->list[2]);
  EXPECT_FLOAT_EQ(nca->speed, 7);
  EXPECT_EQ(nca->cloned, 1);
}

// A suffix is matched by whole path segments, and the count reports how many objects match, so a
// caller can tell an ambiguous name from a unique one.
TEST(Find, SuffixMatchesWholeNamesAndCountsDuplicates) {
  World w;
  auto* popup = w.CreateGameObject("PopupWin");
  w.CreateGameObject("btnNext", popup);
  auto* other = w.CreateGameObject("Other");
  w.CreateGameObject("xbtnNext", other);
  int count = 0;
  auto* hit = w.FindBySuffix("PopupWin/btnNext", &count);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Path(), "PopupWin/btnNext");
  EXPECT_EQ(count, 1);
  w.FindBySuffix("btnNext", &count);
  EXPECT_EQ(count, 1);  // "xbtnNext" is another name
  w.CreateGameObject("btnNext", other);
  w.FindBySuffix("btnNext", &count);
  EXPECT_EQ(count, 2);
}

TEST(Find, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  World w;
  auto* go = w.CreateGameObject("a");
  auto* c = go->AddComponent<Counter>();
  go->SetActive(false);
  EXPECT_EQ(w.FindObjectOfType<Counter>(), nullptr);
  EXPECT_EQ(w.FindObjectOfType<Counter>(true), c);
}

struct Sys : System {
  explicit Sys(std::vector<std::string>* l, int o, std::string n) : log(l), ord(o), name(std::move(n)) {}
  int order() const override { return ord; }
  void AfterUpdate() override { log->push_back(name); }
  std::vector<std::string>* log;
  int ord;
  std::string name;
};

TEST(Services, SystemsRunInOrderAndAreFoundByType) {
  std::vector<std::string> l;
  World w;
  // Added in the reverse of the expected order, so the result has to come from order() and not
  // from insertion.
  w.AddService<Sys>(&l, 10, "late");
  struct Early : Sys {
    using Sys::Sys;
  };
  w.AddService<Early>(&l, -5, "early");
  w.Step(1.0 / 60);
  EXPECT_EQ(l, (std::vector<std::string>{"early", "late"}));
  EXPECT_NE(w.Get<Sys>(), nullptr);
  EXPECT_NE(w.Get<Early>(), nullptr);
}

TEST(Random, SameSeedSameSequenceAndRangeBounds) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 36);
    // Both generators are drawn once per round with the same bounds, which keeps their sequences
    // in step.
    EXPECT_EQ(x, b.Range(0, 36));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 36);
    if (x != c.Range(0, 36)) differs = true;
  }
  EXPECT_TRUE(differs);
  // An empty integer range returns its lower bound. Otherwise the upper bound is excluded, as the
  // checks against 36 show.
  EXPECT_EQ(a.Range(5, 5), 5);
  float f = a.Range(-1.0f, 1.0f);
  EXPECT_GE(f, -1.0f);
  EXPECT_LE(f, 1.0f);
}

}  // namespace
