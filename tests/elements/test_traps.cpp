// Traps on the virtual clock: what springs a trap, when a revive is offered and what its answer
// does, the level controller's loss reactions by kind, and the kinds' own reactions.
#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/assets/prefab.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/element_bases.h"
#include "game/elements/trap_guards.h"
#include "game/elements/trap_props.h"
#include "game/elements/trap_simple.h"
#include "game/elements/trap_teacher.h"
#include "game/elements/trap_view.h"
#include "game/state/views.h"
#include "game/support/registered.h"
#include "tests/character/character_fixture.h"

namespace {

// The revive popup as the traps see it: it keeps the answer callback until the test answers.
class FakeViews : public engine::Component, public Views {
 public:
  void ShowGamePlay() override {}
  void ShowMain() override {}
  void ShowLevel() override {}
  void OpenShop() override {}
  void OpenGift() override {}
  // Keeps the latest answer callback instead of showing anything, so a test can decide when, and
  // whether, the popup is answered.
  void OpenRevive(std::function<void(bool)> callback) override {
    ++opened;
    answer = std::move(callback);
  }
  // Counts openings; the table test resets it between cases.
  int opened = 0;
  std::function<void(bool)> answer;
};

// A trap that tells when its reactions ran and how play stood at that moment.
class ProbeTrap : public Trap {
 public:
  void ActiveTrap() override {
    ++attacks;
    Trap::ActiveTrap();
  }
  void Deactivate() override {
    ++deactivations;
    // Sampled before the base runs, so a test can prove that the trap is broken while play still
    // counts as ending.
    if (auto* f = PlayFlags::Current()) endingWhenDeactivated = f->IsEnding;
    Trap::Deactivate();
  }
  void ActionStone() override {
    ++stones;
    Trap::ActionStone();
  }
  // Counts freezes alone and does not call the base.
  void Pause(bool value) override {
    if (value) ++pauses;
  }
  int attacks = 0, deactivations = 0, stones = 0, pauses = 0;
  bool endingWhenDeactivated = false;
};

class CountingFeature : public Feature {
 public:
  void Deactivate() override {
    ++deactivations;
    Feature::Deactivate();
  }
  int deactivations = 0;
};

class TrapsTest : public character_test::CharacterTest {
 protected:
  // The base must run first, since it supplies the world that the types, assets and views are
  // added to. Component types are registered before any prefab is loaded from the assets.
  void SetUp() override {
    CharacterTest::SetUp();
    // The shipped impact and burst prefabs (their skeletons need not load here).
    game::RegisterAllComponents(world->types());
    world->AddService<engine::Assets>(std::vector<std::filesystem::path>{"assets"});
    GameManager::CurrentLevel = 0;  // a loss reloads no level file here, it only clears the board
    views = world->CreateGameObject("Views")->AddComponent<FakeViews>();
    Registered<Views>::Set(views, views);
    Frames(1);
  }
  void TearDown() override {
    // Cleared while the views object still exists, so the registry does not keep a pointer into a
    // world that is being taken down.
    Registered<Views>::Clear(views);
    CharacterTest::TearDown();
  }

  // type_identity_t keeps `fill` out of template deduction. That lets a caller pass a plain lambda
  // and leave T at ProbeTrap, where deducing T from the lambda would fail to compile.
  template <class T = ProbeTrap>
  T* AddTrap(engine::Vec2 p, TrapType type = TrapType::Normal, const std::type_identity_t<std::function<void(T&)>>& fill = {}) {
    // The number is the count of traps already in the level, so the first is Trap0, a name that
    // the log check further down relies on.
    auto* go = Object("Trap" + std::to_string(level->traps.size()), levelObject, p);
    go->SetActive(false);  // wakes once its fields are set, as a level load does
    go->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    go->AddComponent<engine::SpriteRenderer>()->picture = "Board/ledge";  // something to fade
    T* trap = go->AddComponent<T>();
    // Set before waking, so a kind that fixes its own type overwrites this value and the plain
    // ProbeTrap keeps it.
    trap->trapType = type;
    if (fill) fill(*trap);
    go->SetActive(true);
    level->traps.emplace_back(trap);
    return trap;
  }
  engine::Collider2D* Toucher(const std::string& tag, engine::Vec2 p = {0, 0}) {
    auto* go = Object("Toucher" + tag, nullptr, p);
    go->SetTag(tag);
    return go->AddComponent<engine::CircleCollider2D>();
  }
  // One contact; the toucher goes at once, so it cannot touch a trap of a later case by physics.
  void Touch(Trap* trap, const std::string& tag = "Hand") {
    // Placed on the trap, so the contact point lies where a real touch would.
    engine::Collider2D* toucher = Toucher(tag, At(trap));
    trap->OnTriggerEnter2D(toucher);
    world->Destroy(toucher->gameObject());
  }
  // A hand holds on while its body is kinematic. Switching that off makes it count as loose
  // without playing any release.
  void Loosen(HandController* hand) { hand->gameObject()->GetComponent<engine::Rigidbody2D>()->SetIsKinematic(false); }
  int TrapLines(const std::string& what) const { return CountTraced("\"ev\":\"trap\"", "\"what\":\"" + what + "\""); }
  bool Lost() const { return Traced("\"ev\":\"level\"", "\"what\":\"lose\""); }
  // Frames until `done` holds (at most `limit`); -1 when it never does. A delay that is a whole
  // number of frames may land on either side of its frame.
  void ExpectFramesUntil(const std::function<bool()>& done, int expected) {
    // A failed wait returns -1, which must lie outside the tolerance of 1. Keep `expected` at 1 or
    // more: for 1 the -1 is two away, but for 0 it would pass.
    EXPECT_NEAR(FramesUntil(done, expected + 30), expected, 1);
  }
  // Frames until `done` holds (at most `limit`); -1 when it never does.
  int FramesUntil(const std::function<bool()>& done, int limit = 200) {
    // The condition is tested after each frame, so one that already holds still returns 1, not 0.
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (done()) return i;
    }
    return -1;
  }
  // The dragged hand, as the board keeps it during a drag.
  void Drag(HandController* hand) {
    level->CurrentHandMove = hand;
    level->IsMoving = true;
  }

  FakeViews* views = nullptr;
};

TEST_F(TrapsTest, OnlyTheCharacterSpringsAnArmedTrapDuringPlay) {
  struct Case {
    const char* tag;
    // The state before the touch. The next two fields tell what the touch must do: `springs` is
    // the attack that ends play, `stone` the stone reaction, which disarms the trap but lets play
    // go on.
    bool playing, ending, armed;
    bool springs, stone;
  } cases[] = {
      {"Player", true, false, true, true, false},   {"Hand", true, false, true, true, false},
      {"Arm", true, false, true, true, false},      {"Untagged", true, false, true, false, false},
      {"Platform", true, false, true, false, false}, {"Hand", false, false, true, false, false},
      {"Hand", true, true, true, false, false},     {"Player", true, false, false, false, false},
      {"Stone", true, false, true, false, true},    {"Stone", true, false, false, false, false},
      {"Stone", true, true, true, false, false},    {"Stone", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.playing ? " playing" : "") + (c.ending ? " ending" : "") +
                 (c.armed ? " armed" : " disarmed"));
    // Set again for each case, because a trap that springs leaves IsEnding true.
    controller->IsPlaying = c.playing;
    controller->IsEnding = c.ending;
    ProbeTrap* trap = AddTrap({0, -3});
    trap->isActivated = c.armed;
    Touch(trap, c.tag);
    EXPECT_EQ(trap->attacks, c.springs ? 1 : 0);
    EXPECT_EQ(controller->IsEnding, c.ending || c.springs);
    EXPECT_EQ(trap->stones, c.stone ? 1 : 0);
    // Both reactions use the trap up. A refused touch changes nothing, so the trap stays as it was
    // armed.
    EXPECT_EQ(trap->isActivated, c.armed && !c.springs && !c.stone);
    // 70 frames are 1.17 s, past the 1.0 s after which a revive would be offered.
    Frames(70);  // nothing pending from a case that did not spring
    if (!c.springs) {
      EXPECT_EQ(views->opened, 0);
      EXPECT_FALSE(Lost());
    }
    // Trace, popup count and trap are put aside, so the next case starts with none of this one's
    // results.
    trace.clear();
    views->opened = 0;
    trap->gameObject()->SetActive(false);
  }
}

TEST_F(TrapsTest, ASecondTrapTouchedInTheSameMomentIsIgnored) {
  ProbeTrap* first = AddTrap({0, -3});
  ProbeTrap* second = AddTrap({1, -3});
  Touch(first, "Player");
  // The first touch has set IsEnding, and that alone turns the second one down: the second trap
  // stays armed and could still spring later.
  Touch(second, "Arm");
  EXPECT_EQ(first->attacks, 1);
  EXPECT_EQ(second->attacks, 0);
  EXPECT_TRUE(second->isActivated);
  EXPECT_EQ(TrapLines("sprung"), 1);
}

TEST_F(TrapsTest, TheSpringingFreezesTheTrapAndShowsTheHitOnTheCharacter) {
  Drag(left);
  ProbeTrap* trap = AddTrap({0, -3});
  Touch(trap, "Hand");
  // Springing ends the drag, so the hand no longer follows the pointer.
  EXPECT_FALSE(level->IsMoving);
  EXPECT_TRUE(left->inpact->gameObject()->activeSelf());  // the impact mark on the dragged hand
  // Either of two head animations may be picked, so the test adds both counts and asks for exactly
  // one.
  EXPECT_EQ(HeadAnims("z-lose1") + HeadAnims("z-lose2"), 1);
  EXPECT_TRUE(Traced("\"name\":\"z-lose", "\"loop\":true"));
  EXPECT_EQ(CountTraced("\"name\":\"sfx_dau_khi_cham_gai_"), 1);
  EXPECT_NE(controller->gameObject()->FindChild("Inpact"), nullptr);
  EXPECT_EQ(TrapLines("sprung"), 1);
  EXPECT_TRUE(Traced("\"ev\":\"trap\",\"kind\":\"Normal\",\"what\":\"sprung\""));
  // 5 frames are 0.083 s and 7 are 0.117 s, which brackets the pause at 0.1 s.
  Frames(5);
  EXPECT_EQ(trap->pauses, 0);
  Frames(2);  // 0.1 s real time
  EXPECT_EQ(trap->pauses, 1);
}

TEST_F(TrapsTest, ABlastPlaysItsHeadAnimationOnceAndTheBodyHitMarksNoHand) {
  Drag(left);
  Touch(AddTrap({0, -3}, TrapType::Boom), "Player");
  EXPECT_EQ(CountTraced("\"name\":\"z-lose3\",\"loop\":false"), 1);
  EXPECT_EQ(HeadAnims("z-lose1") + HeadAnims("z-lose2"), 0);
  // The drag is still on, but the touch came from the body, so the dragged hand gets no mark.
  EXPECT_FALSE(left->inpact->gameObject()->activeSelf());
}

TEST_F(TrapsTest, IgnoreInpactShowsOnlyTheBurstAndLosesSooner) {
  Drag(left);
  ProbeTrap* trap = AddTrap({0, -3}, TrapType::Normal, [](ProbeTrap& t) { t.ignoreInpact = true; });
  // With both hands on finish nodes no revive is offered, and the trap goes straight to the loss
  // whose delay is measured here.
  leftNode->nodeType = rightNode->nodeType = NodeType::Finish;  // no revive
  Touch(trap, "Hand");
  EXPECT_NE(controller->gameObject()->FindChild("Inpact"), nullptr);
  EXPECT_FALSE(left->inpact->gameObject()->activeSelf());
  EXPECT_FALSE(Traced("\"name\":\"z-lose"));
  EXPECT_FALSE(Traced("sfx_dau_khi_cham_gai_"));
  // Sooner than the usual 0.25 s, or 15 frames, that the next test measures without a revive.
  ExpectFramesUntil([this] { return TrapLines("lost") > 0; }, 12);  // 0.2 s
}

TEST_F(TrapsTest, NoReviveOnTheFinishOrWithALooseHand) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool offered;
  } cases[] = {
      {"both hands on finish nodes", [this] { leftNode->nodeType = rightNode->nodeType = NodeType::Finish; }, false},
      {"one hand loose", [this] { Loosen(right); }, false},
      {"one hand on a finish node", [this] { leftNode->nodeType = NodeType::Finish; }, true},
      {"both hands holding normal nodes", [] {}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new board, since a sprung trap leaves play ending and calls pending. The
    // setUp lambdas capture `this` and read the nodes and hands when called, so they act on the
    // rebuilt ones.
    TearDown();
    SetUp();
    c.setUp();
    Touch(AddTrap({0, -3}), "Player");
    if (c.offered) {
      ExpectFramesUntil([this] { return views->opened > 0; }, 60);  // 1.0 s
      EXPECT_EQ(TrapLines("revive_offered"), 1);
      // Another full second passes unanswered, to show that an open popup holds the loss back for
      // as long as it waits.
      Frames(60);
      EXPECT_EQ(TrapLines("lost"), 0);  // the popup decides
    } else {
      ExpectFramesUntil([this] { return TrapLines("lost") > 0; }, 15);  // 0.25 s
      Frames(60);
      EXPECT_EQ(views->opened, 0);
    }
  }
}

TEST_F(TrapsTest, ADeclinedReviveLosesAtOnce) {
  Touch(AddTrap({0, -3}), "Player");
  // The popup opens 1.0 s after the hit, so 61 frames are just enough for the callback to be
  // there.
  Frames(61);
  // Calling an empty std::function throws, so a popup that did not open must stop the test here.
  ASSERT_TRUE(views->answer);
  views->answer(false);
  EXPECT_EQ(TrapLines("lost"), 1);
  EXPECT_FALSE(left->IsKinematic());  // the fall reaction let go at once
}

TEST_F(TrapsTest, AnAcceptedReviveBreaksTheTrapAndPlayGoesOn) {
  Drag(left);
  ProbeTrap* trap = AddTrap({0, -3});
  ProbeTrap* other = AddTrap({3, -3});
  Touch(trap, "Arm");
  Frames(61);
  ASSERT_TRUE(views->answer);
  // Emptied so that the checks below see just what the answer causes, not the head animation and
  // sounds of the hit.
  trace.clear();
  views->answer(true);

  // Broken first, while the level still counts as ending and before the arms grow.
  EXPECT_EQ(trap->deactivations, 1);
  // Together with the cleared flag below this fixes the order: first the trap is deactivated, then
  // play resumes. The other way round, the trap could be touched again while still armed.
  EXPECT_TRUE(trap->endingWhenDeactivated);
  EXPECT_EQ(TrapLines("broken"), 1);
  EXPECT_NE(levelObject->FindChild("FxBroken"), nullptr);
  EXPECT_FALSE(controller->IsEnding);
  EXPECT_EQ(left->armLength, 15);
  EXPECT_EQ(right->armLength, 15);
  EXPECT_TRUE(left->isTravelling);  // back to the node it holds
  EXPECT_EQ(HeadAnims("z-01-be"), 1);
  EXPECT_FALSE(left->inpact->gameObject()->activeSelf());
  EXPECT_TRUE(left->render->enabled());

  // The broken trap fades away 0.2 s to 0.4 s later and never springs again; the others still do.
  Frames(11);
  // 11 frames are 0.18 s, before the fade begins. With 15 more it is 0.43 s, after its end at 0.4
  // s.
  EXPECT_TRUE(trap->gameObject()->activeSelf());
  Frames(15);
  EXPECT_FALSE(trap->gameObject()->activeSelf());
  // Shown again by hand, to prove that the trap stays quiet because it is disarmed and not merely
  // because it is hidden.
  trap->gameObject()->SetActive(true);
  Touch(trap, "Player");
  EXPECT_EQ(trap->attacks, 1);
  Touch(other, "Player");
  EXPECT_EQ(other->attacks, 1);
  // The other trap springs as usual, so a revive gives no lasting protection.
  EXPECT_TRUE(controller->IsEnding);
}

TEST_F(TrapsTest, ARevivedBodyHitLeavesTheHandsMarksAlone) {
  Drag(left);
  // The trap is then touched by the body, so the revive has no hand mark of its own to clear and
  // must leave this one in place.
  left->InPact();  // a mark the trap did not put there
  Touch(AddTrap({0, -3}), "Player");
  Frames(61);
  views->answer(true);
  EXPECT_TRUE(left->inpact->gameObject()->activeSelf());
}

TEST_F(TrapsTest, BreakingATrapWhoseObjectIsGoneOnlyDisarmsIt) {
  ProbeTrap* trap = AddTrap({0, -3});
  Touch(trap, "Player");
  Frames(61);
  trap->gameObject()->SetActive(false);  // an egg hides itself when it springs
  views->answer(true);
  // No burst appears for a hidden object, yet the rest of the revive still happens: play resumes
  // and the arms grow.
  EXPECT_EQ(levelObject->FindChild("FxBroken"), nullptr);
  EXPECT_FALSE(controller->IsEnding);
  EXPECT_EQ(left->armLength, 15);
}

TEST_F(TrapsTest, AnAnswerForADestroyedTrapStillEndsTheLevel) {
  ProbeTrap* trap = AddTrap({0, -3});
  Touch(trap, "Player");
  Frames(61);
  // The popup's callback outlives the trap. It has to notice that the trap is gone and still bring
  // the level to an end.
  world->Destroy(trap->gameObject());
  Frames(1);
  views->answer(false);
  ExpectFramesUntil([this] { return Lost(); }, 90);  // the plain fall: 1.5 s
}

// --- The level controller's reactions ---

TEST_F(TrapsTest, ACaughtCharacterKeepsItsHoldAndLosesAfterOnePointSixSeconds) {
  auto* feature = world->CreateGameObject("Feature", levelObject)->AddComponent<CountingFeature>();
  level->endingFeatures.emplace_back(feature);
  Drag(left);
  // Called directly, without a contact, so the times below count from the controller's reaction
  // and include no trap delay or popup.
  controller->TrapHandler(AddTrap({0, -3}, TrapType::Teacher));
  EXPECT_FALSE(level->IsMoving);
  Frames(5);
  EXPECT_EQ(feature->deactivations, 0);
  Frames(2);  // 0.1 s
  EXPECT_EQ(feature->deactivations, 1);
  EXPECT_TRUE(Traced("sfx_fail_sound"));
  // 5 + 2 + 88 = 95 frames, one short of 1.6 s. The hands must still hold here, unlike in a fall.
  Frames(88);
  EXPECT_TRUE(left->IsKinematic());
  EXPECT_TRUE(right->IsKinematic());
  ExpectFramesUntil([this] { return Lost(); }, 1);  // 1.6 s in all
}

TEST_F(TrapsTest, TheFallLetsGoAtOnceTurnsTheHeadAtOneSecondAndLosesAtOnePointFive) {
  controller->TrapHandler(AddTrap({0, -3}, TrapType::Normal));
  EXPECT_FALSE(left->IsKinematic());
  EXPECT_FALSE(right->IsKinematic());
  // The head turns after 60 frames, and the loss follows 30 frames later, at 1.5 s in all.
  ExpectFramesUntil([this] { return Traced("\"name\":\"z-roi"); }, 60);
  EXPECT_TRUE(Traced("\"name\":\"z-roi", "\"loop\":false"));
  ExpectFramesUntil([this] { return Lost(); }, 30);
}

TEST_F(TrapsTest, TheFallWithAHandAlreadyLooseLosesAtOneSecondWithNoHeadTurn) {
  Loosen(right);
  controller->TrapHandler(AddTrap({0, -3}, TrapType::Spider));
  // With one hand already loose the controller does not let go of the other, so the left keeps its
  // hold.
  EXPECT_TRUE(left->IsKinematic());
  // The sound comes at 0.5 s and the loss 0.5 s after it, which makes the one second of the test's
  // name.
  ExpectFramesUntil([this] { return Traced("sfx_fail_sound"); }, 30);
  ExpectFramesUntil([this] { return Lost(); }, 30);
  EXPECT_FALSE(Traced("\"name\":\"z-roi"));
}

TEST_F(TrapsTest, OnlyTheElectricTrapLeavesTheEndingFeaturesAlone) {
  for (int type = 0; type < kTrapTypeCount; ++type) {
    SCOPED_TRACE(TrapTypeName(static_cast<TrapType>(type)));
    // Rebuilt for each kind, because the loss takes the level and its features away.
    TearDown();
    SetUp();
    auto* feature = world->CreateGameObject("Feature", levelObject)->AddComponent<CountingFeature>();
    level->endingFeatures.emplace_back(feature);
    controller->TrapHandler(AddTrap({0, -3}, static_cast<TrapType>(type)));
    // The catching kinds end 1.6 s after the call, the falls with both hands holding at 1.5 s.
    const TrapType t = static_cast<TrapType>(type);
    const bool caught = t == TrapType::Teacher || t == TrapType::Father || t == TrapType::Sercurity ||
                        t == TrapType::Police || t == TrapType::View || t == TrapType::Police2 ||
                        t == TrapType::Native;
    // 80 frames are 1.33 s. The waits below add 16 to reach 96 frames, or 1.6 s, for the catching
    // kinds, and 10 to reach 90, or 1.5 s, for the falls.
    Frames(80);  // every reaction has cleared the board by now; the loss takes the level away
    EXPECT_EQ(feature->deactivations, t == TrapType::Normal2 ? 0 : 1);
    ExpectFramesUntil([this] { return Lost(); }, caught ? 16 : 10);
  }
}

TEST_F(TrapsTest, ABlastOrAnEggOnALooseCharacterLosesAtOneSecond) {
  struct Case {
    TrapType type;
    // Part of the head animation's name expected in the same frame, or null when none may play.
    const char* headAtOnce;
  } cases[] = {{TrapType::Boom, "z-lose3"}, {TrapType::Eggs, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(TrapTypeName(c.type));
    TearDown();
    SetUp();
    Loosen(left);
    controller->TrapHandler(AddTrap({0, -3}, c.type));
    EXPECT_EQ(Traced("\"name\":\"z-lose"), c.headAtOnce != nullptr);
    // Both kinds share the timing of a fall with a loose hand: sound after 30 frames, loss after
    // 60.
    ExpectFramesUntil([this] { return Traced("sfx_fail_sound"); }, 30);
    ExpectFramesUntil([this] { return Lost(); }, 30);
  }
}

TEST_F(TrapsTest, ABlastOrAnEggWhileHoldingDropsTheCharacterAndLosesAtOnePointFive) {
  struct Case {
    TrapType type;
    const char* headAtOnce;
    // What must be absent at first and appear 0.5 s later: the blast delays its own head
    // animation, while the egg starts one at once and changes to the falling one.
    const char* headLater;
  } cases[] = {{TrapType::Boom, nullptr, "\"name\":\"z-lose3\",\"loop\":false"},
               {TrapType::Eggs, "\"name\":\"z-lose", "\"name\":\"z-roi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(TrapTypeName(c.type));
    TearDown();
    SetUp();
    controller->TrapHandler(AddTrap({0, -3}, c.type));
    EXPECT_FALSE(left->IsKinematic());
    // The null test comes first, so Traced is not called with a null name. For the blast both
    // sides are simply false.
    EXPECT_EQ(c.headAtOnce != nullptr && Traced(c.headAtOnce, "\"loop\":false"), c.headAtOnce != nullptr);
    EXPECT_FALSE(Traced(c.headLater));
    ExpectFramesUntil([&] { return Traced(c.headLater); }, 30);
    // 30 + 60 frames make the 1.5 s of a fall from both hands.
    ExpectFramesUntil([this] { return Lost(); }, 60);
  }
}

TEST_F(TrapsTest, AKindPastTheTableDoesNothingAndAReplayCancelsWhatIsPending) {
  // The table holds kinds 0 to 17, so this cast gives 18, the first value past its end. The logged
  // text contains these numbers and changes when a kind is added.
  Trap* odd = AddTrap({0, -3}, static_cast<TrapType>(kTrapTypeCount));
  EXPECT_NE(std::find(logLines.begin(), logLines.end(), "GameController/Level/Trap0: trapType 18 is no trap kind (0 to 17)"),
            logLines.end());
  controller->TrapHandler(odd);
  // A kind without a reaction must not even loosen the hands.
  EXPECT_TRUE(left->IsKinematic());
  controller->TrapHandler(AddTrap({1, -3}, TrapType::Teacher));
  // The pending loss waits in the tweens, so killing them cancels it. The 120 frames after this
  // are 2 s, beyond the 1.6 s at which a catch would lose.
  game::Tweens().KillAll(false);  // what a replay does first
  Frames(120);
  EXPECT_FALSE(Lost());
}

// --- The kinds ---

class TrapKindsTest : public TrapsTest {
 protected:
  engine::SkeletonAnimation* TrapSkeleton(const char* name) {
    auto* s = Skeleton<engine::SkeletonAnimation>(name, levelObject, "Test/Trap");
    return s;
  }
  template <class T>
  T* AddPosing(engine::Vec2 p, const std::type_identity_t<std::function<void(T&)>>& fill = {}) {
    // The skeleton is an object of its own under the level, not a child of the trap, so it can be
    // read whatever happens to the trap's object.
    engine::SkeletonAnimation* s = TrapSkeleton("Skeleton");
    return AddTrap<T>(p, TrapType::Normal, [&](T& t) {
      t.skeleton = s;
      t.animBe = "idle";
      t.animLose = "catch";
      t.animWin = "win";
      // Runs last, so a test can override the skeleton and names set above, still before the trap
      // wakes.
      if (fill) fill(t);
    });
  }
  std::string Playing(const TrapAnimated* t) { return t->skeleton->CurrentAnimationName(0); }
  // Tests pass the opposite of the state a trap should set on waking, so that the switch can be
  // seen.
  engine::GameObject* Prop(const char* name, bool active = true) {
    auto* go = Object(name, levelObject);
    go->AddComponent<engine::SpriteRenderer>()->picture = "Board/platform";
    go->SetActive(active);
    return go;
  }
  // The end pose's place and animation, once the character is posed.
  void ExpectPosedAt(engine::Vec2 p, const char* animation) {
    // The shared end pose is hidden until a trap catches the character, so its being active is
    // itself part of the check.
    EXPECT_TRUE(pose->gameObject()->activeSelf());
    EXPECT_NEAR(At(pose).x, p.x, 1e-4);
    EXPECT_NEAR(At(pose).y, p.y, 1e-4);
    EXPECT_EQ(pose->CurrentAnimationName(0), animation);
  }
};

TEST_F(TrapKindsTest, EachKindSetsItsOwnTypeWhenItWakes) {
  // Boom is passed on purpose: waking must replace a wrong type given from outside.
  EXPECT_EQ(AddTrap<TrapNormal>({0, 0}, TrapType::Boom)->trapType, TrapType::Normal);
  EXPECT_EQ(AddTrap<TrapSpring>({0, 0})->trapType, TrapType::Springs);
  EXPECT_EQ(AddTrap<TrapSpider>({0, 0})->trapType, TrapType::Spider);
  EXPECT_EQ(AddTrap<TrapNormal2>({0, 0})->trapType, TrapType::Normal2);
  EXPECT_EQ(AddTrap<TrapFire>({0, 0})->trapType, TrapType::Fire);
  EXPECT_EQ(AddTrap<TrapBoxing>({0, 0})->trapType, TrapType::Boxing);
  EXPECT_EQ(AddTrap<TrapHive>({0, 0})->trapType, TrapType::Hive);
  EXPECT_EQ(AddPosing<TrapTeacher>({0, 0})->trapType, TrapType::Teacher);
  EXPECT_EQ(AddPosing<TrapFather>({0, 0})->trapType, TrapType::Father);
  EXPECT_EQ(AddPosing<TrapSercurity>({0, 0})->trapType, TrapType::Sercurity);
  EXPECT_EQ(AddPosing<TrapPolice>({0, 0})->trapType, TrapType::Police);
  EXPECT_EQ(AddPosing<TrapPolice2>({0, 0})->trapType, TrapType::Police2);
  EXPECT_EQ(AddTrap<TrapView>({0, 0})->trapType, TrapType::View);
  for (auto& t : level->traps) EXPECT_TRUE(t->isActivated);
}

TEST_F(TrapKindsTest, TheTeacherCatchesTheCharacterATenthOfASecondAfterTheContact) {
  TrapTeacher* teacher = AddPosing<TrapTeacher>({2, -3});
  EXPECT_EQ(Playing(teacher), "idle");
  Touch(teacher, "Player");
  // The skeleton freezes at the contact itself, before the catch animation is set.
  EXPECT_EQ(teacher->skeleton->timeScale, 0);
  EXPECT_FALSE(pose->gameObject()->activeSelf());
  Frames(7);
  EXPECT_EQ(Playing(teacher), "catch");
  EXPECT_EQ(teacher->skeleton->timeScale, 0);  // frozen in the same frame by the pause
  EXPECT_TRUE(Traced("sfx_Trap_lvl2"));
  // The pose stands at an offset from the trap: (2, -3) plus (-1.6, 0.8) gives (0.4, -2.2).
  ExpectPosedAt({0.4f, -2.2f}, "z-02-1-lose");
}

TEST_F(TrapKindsTest, TheTeacherAndTheFatherTurnToTheirWinAfterTheirDelay) {
  TrapTeacher* teacher = AddPosing<TrapTeacher>({0, -3}, [](TrapTeacher& t) { t.delayTime = 0.3f; });
  teacher->Deactivate();
  // Deactivate only starts the delay, so the trap remains armed until it ends. Here 0.3 s are 18
  // frames, and 20 are stepped.
  EXPECT_TRUE(teacher->isActivated);
  Frames(20);
  EXPECT_FALSE(teacher->isActivated);
  EXPECT_EQ(Playing(teacher), "win");

  engine::GameObject* cover = Prop("Cover", false);
  TrapFather* father = AddPosing<TrapFather>({0, -3}, [cover](TrapFather& t) { t.hide = cover; });
  EXPECT_TRUE(cover->activeSelf());
  // Remembered because the win mirrors the father by changing the sign of this scale.
  float x = father->skeleton->transform().localScale().x;
  father->Deactivate();
  Frames(32);
  EXPECT_EQ(Playing(father), "win");
  EXPECT_EQ(father->skeleton->transform().localScale().x, -x);
  father->Deactivate();
  Frames(32);
  EXPECT_EQ(father->skeleton->transform().localScale().x, x);  // mirrored again: each call turns it
  EXPECT_FALSE(cover->activeSelf());
}

TEST_F(TrapKindsTest, TheFatherLeavesHisCoverAtOnceAndCatchesATenthLater) {
  engine::GameObject* cover = Prop("Cover");
  TrapFather* father = AddPosing<TrapFather>({0, -3}, [cover](TrapFather& t) { t.hide = cover; });
  // Called without a contact, so neither the controller nor the popup takes part and the father's
  // own reaction is seen alone.
  father->ActiveTrap();
  Frames(7);
  EXPECT_EQ(Playing(father), "catch");
  // The same offset as the teacher's: (0, -3) plus (-1.6, 0.8).
  ExpectPosedAt({-1.6f, -2.2f}, "z-02-1-lose");
  EXPECT_TRUE(Traced("sfx_lose_lvl8"));
  // 17 frames in all, or 0.28 s, so the 0.2 s fade is over.
  Frames(10);
  EXPECT_FALSE(cover->activeSelf());  // faded out over 0.2 s from the contact
}

TEST_F(TrapKindsTest, TheSecurityGuardSwapsHisPropsWhenHeCatchesAndWhenHeLoses) {
  // Each prop starts in the opposite of its waking state: 01011 here against the 10100 expected
  // after waking, so all five must be switched.
  engine::GameObject* props[5] = {Prop("pagebe", false), Prop("pagewin"), Prop("dogbe", false), Prop("doglose"),
                                  Prop("dogwin")};
  auto fill = [&props](TrapSercurity& t) {
    t.pagebe = props[0];
    t.pagewin = props[1];
    t.dogbe = props[2];
    t.doglose = props[3];
    t.dogwin = props[4];
  };
  // One digit a prop, in the order of the array: "10100" means that pagebe and dogbe are shown and
  // the other three hidden.
  auto shown = [&props] {
    std::string s;
    for (auto* p : props) s += p->activeSelf() ? '1' : '0';
    return s;
  };
  TrapSercurity* guard = AddPosing<TrapSercurity>({0, -3}, fill);
  EXPECT_EQ(shown(), "10100");
  guard->ActiveTrap();
  Frames(7);
  // The catch shows pagewin and doglose. The later win keeps pagewin and changes doglose for
  // dogwin, giving 01001.
  EXPECT_EQ(shown(), "01010");
  ExpectPosedAt({1.6f, -2.3f}, "z-02-1-lose");
  EXPECT_TRUE(Traced("sfx_lose_lvl9"));
  guard->Deactivate();
  // No frame is stepped before this check, so the guard's win has no delay, unlike the teacher's
  // and the father's.
  EXPECT_EQ(shown(), "01001");
  EXPECT_EQ(Playing(guard), "win");
}

TEST_F(TrapKindsTest, ThePoliceOfficerLosesHisCapWhenHeCatchesAndGetsItBackOnAWin) {
  auto* cap = Prop("Cap")->GetComponent<engine::SpriteRenderer>();
  TrapPolice* police = AddPosing<TrapPolice>({0, -3}, [cap](TrapPolice& t) { t.hat = cap; });
  EXPECT_FALSE(cap->gameObject()->activeSelf());
  police->ActiveTrap();
  // Disarmed, animated and posed within the call itself; the tenth of a second that the teacher
  // waits does not apply here.
  EXPECT_FALSE(police->isActivated);
  EXPECT_EQ(Playing(police), "catch");
  ExpectPosedAt({1.2f, -2.3f}, "z-02-1-lose");
  police->Deactivate();
  EXPECT_TRUE(cap->gameObject()->activeSelf());
  EXPECT_EQ(Playing(police), "win");
}

TEST_F(TrapKindsTest, TheSecondPoliceOfficerPosesAtHisMarkerAndTakesHisSceneAwayOnAWin) {
  engine::GameObject* scene = Object("PoliceScene", levelObject);
  engine::GameObject* marker = Object("PosLose", scene, {3, -1});
  TrapPolice2* police = nullptr;
  {
    engine::SkeletonAnimation* s = TrapSkeleton("Skeleton");
    // Built by hand because AddTrap would hang the officer under the level, and a win hides the
    // parent of his object.
    auto* go = Object("Police2", scene, {0, -3});
    police = go->AddComponent<TrapPolice2>();
    police->skeleton = s;
    police->animBe = "idle";
    police->animLose = "catch";
    police->animWin = "win";
    police->playerAnimation = "z-99-1-lose";
    police->posLose = marker;
  }
  Frames(1);
  police->ActiveTrap();
  // The place comes from the marker, not from an offset to the trap at (0, -3).
  ExpectPosedAt({3, -1}, "z-99-1-lose");
  EXPECT_TRUE(Traced("sfx_lose_lvl108"));
  police->Deactivate();
  EXPECT_FALSE(scene->activeSelf());
  // Still readable although the scene is hidden, because the skeleton hangs under the level.
  EXPECT_EQ(police->skeleton->CurrentAnimationName(0), "win");
}

TEST_F(TrapKindsTest, TheViewShowsItsWatcherATenthAfterTheContactAndIsSwitchedOffWhole) {
  engine::GameObject* watcher = Prop("PoseActive", false);
  engine::GameObject* ray = Prop("View");
  engine::GameObject* marker = Object("PosLose", levelObject, {-2, 1});
  TrapView* view = AddTrap<TrapView>({0, -3}, TrapType::Normal, [&](TrapView& t) {
    t.poseActive = watcher;
    t.view = ray;
    t.posLose = marker;
    t.playerAnimation = "z-99-1-lose";
    // AddTrap has already put the trigger on the object, so the view is given that one and can
    // switch it off.
    t.collider = t.gameObject()->GetComponent<engine::BoxCollider2D>();
  });
  view->ActiveTrap();
  // Disarmed at once, while the watcher and the pose follow 0.1 s later.
  EXPECT_FALSE(view->isActivated);
  EXPECT_FALSE(watcher->activeSelf());
  Frames(7);
  EXPECT_TRUE(watcher->activeSelf());
  ExpectPosedAt({-2, 1}, "z-99-1-lose");
  EXPECT_TRUE(Traced("sfx_lose_lvl126"));
  view->Deactivate();
  EXPECT_FALSE(watcher->activeSelf());
  EXPECT_FALSE(ray->activeSelf());
  // Switching the trigger off as well leaves nothing for a later contact to reach.
  EXPECT_FALSE(view->collider->enabled());
}

TEST_F(TrapKindsTest, TheHiveFireBoxingAndElectricTrapsSwitchTheirParts) {
  // Both parts start the wrong way round, so that waking has to swap them.
  engine::GameObject* quiet = Prop("Be", false);
  engine::GameObject* swarm = Prop("Active");
  TrapHive* hive = AddTrap<TrapHive>({0, -3}, TrapType::Normal, [&](TrapHive& t) {
    t.be = quiet;
    t.active = swarm;
  });
  EXPECT_TRUE(quiet->activeSelf());
  EXPECT_FALSE(swarm->activeSelf());
  hive->ActiveTrap();
  EXPECT_FALSE(hive->isActivated);
  EXPECT_TRUE(swarm->activeSelf());
  // 14 frames are 0.23 s: the quiet hive goes a little after the swarm has appeared, not together
  // with it.
  Frames(14);
  EXPECT_FALSE(quiet->activeSelf());

  engine::GameObject* flame = Prop("Flame");
  AddTrap<TrapFire>({0, -3}, TrapType::Normal, [flame](TrapFire& t) { t.fire = flame; })->Deactivate();
  EXPECT_FALSE(flame->activeSelf());

  engine::GameObject* arm = Prop("Container");
  AddTrap<TrapBoxing>({0, -3}, TrapType::Normal, [arm](TrapBoxing& t) { t.container = arm; })->Deactivate();
  // The boxing arm outlasts the call and is gone 14 frames later, whereas the flame above goes at
  // once.
  EXPECT_TRUE(arm->activeSelf());
  Frames(14);
  EXPECT_FALSE(arm->activeSelf());

  TrapNormal2* electric = AddTrap<TrapNormal2>({0, -3});
  electric->ActiveTrap();
  // The electric effect belongs to the character, not to the trap, so the trap has to switch it
  // off again itself.
  EXPECT_TRUE(player->eletric->gameObject()->activeSelf());
  electric->Deactivate();
  EXPECT_FALSE(player->eletric->gameObject()->activeSelf());
}

TEST_F(TrapKindsTest, AnimatedKindsFreezeTheirSkeletonOnPause) {
  TrapSpider* spider = AddTrap<TrapSpider>({0, -3}, TrapType::Normal,
                                           [this](TrapSpider& t) { t.skeleton = TrapSkeleton("Spider"); });
  spider->Pause(true);
  EXPECT_EQ(spider->skeleton->timeScale, 0);
  spider->Pause(false);
  EXPECT_EQ(spider->skeleton->timeScale, 1);
  TrapView* view = AddTrap<TrapView>({0, -3});
  view->Pause(true);  // the base: nothing to freeze, nothing happens
  AddTrap<TrapNormal>({0, -3})->Pause(true);
}

TEST_F(TrapKindsTest, APosingKindWithoutItsSkeletonFileIsHarmless) {
  auto* s = Skeleton<engine::SkeletonAnimation>("Missing", levelObject, "Traps/Skeletons/NoSuchSkeleton");
  TrapTeacher* teacher = AddTrap<TrapTeacher>({0, -3}, TrapType::Normal, [s](TrapTeacher& t) {
    t.skeleton = s;
    t.animBe = "idle";
    t.animLose = "catch";
  });
  Touch(teacher, "Player");
  // 62 frames take the trap through its catch at 0.1 s and the popup at 1.0 s. A skeleton that did
  // not load must stop neither.
  Frames(62);
  EXPECT_EQ(TrapLines("lost"), 0);
  EXPECT_EQ(views->opened, 1);
}

TEST_F(TrapKindsTest, EachTrapPrefabPlacesItsKindWithATriggerAndItsParts) {
  struct Case {
    const char* path;
    TrapType type;
    const char* skeleton;  // the posing kinds' skeleton, or null
  } cases[] = {
      {"Traps/Spikes", TrapType::Normal, nullptr},         {"Traps/Spring", TrapType::Springs, nullptr},
      {"Traps/Electric", TrapType::Normal2, nullptr},      {"Traps/Fire", TrapType::Fire, nullptr},
      {"Traps/Boxing", TrapType::Boxing, nullptr},         {"Traps/Hive", TrapType::Hive, nullptr},
      {"Traps/Spider", TrapType::Spider, nullptr},         {"Traps/Teacher", TrapType::Teacher, "Traps/Skeletons/Teacher"},
      {"Traps/Father", TrapType::Father, "Traps/Skeletons/Father"},
      {"Traps/Sercurity", TrapType::Sercurity, "Traps/Skeletons/Security"},
      {"Traps/Police", TrapType::Police, "Traps/Skeletons/Police"},
      {"Traps/Police2", TrapType::Police2, "Traps/Skeletons/Police2"},
      {"Traps/View", TrapType::View, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> errors;
    auto prefab = world->Get<engine::Assets>()->LoadPrefab(c.path, &errors);
    ASSERT_NE(prefab, nullptr) << ::testing::PrintToString(errors);
    engine::GameObject* go = prefab->Instantiate(*world, levelObject);
    // Searched through the whole instance, because the trap need not sit on the prefab's root: the
    // second police officer is below his scene.
    Trap* trap = go->GetComponentInChildren<Trap>(true);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->trapType, c.type);
    EXPECT_TRUE(trap->isActivated);
    auto* trigger = trap->gameObject()->GetComponent<engine::Collider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    // Posing kinds share one set of animation names, so their prefabs can be checked alike. The
    // other kinds must have no skeleton in the table.
    if (auto* posing = dynamic_cast<TrapPosing*>(trap)) {
      ASSERT_TRUE(posing->skeleton);
      EXPECT_EQ(posing->skeleton->skeletonData, c.skeleton);
      EXPECT_EQ(posing->animBe, "idle");
      EXPECT_EQ(posing->animLose, "catch");
      EXPECT_EQ(posing->animWin, "win");
    } else {
      EXPECT_EQ(c.skeleton, nullptr);
    }
  }
  // The parts each kind switches are wired.
  auto* fire = levelObject->GetComponentInChildren<TrapFire>(true);
  auto* boxing = levelObject->GetComponentInChildren<TrapBoxing>(true);
  auto* hive = levelObject->GetComponentInChildren<TrapHive>(true);
  auto* father = levelObject->GetComponentInChildren<TrapFather>(true);
  auto* guard = levelObject->GetComponentInChildren<TrapSercurity>(true);
  auto* police = levelObject->GetComponentInChildren<TrapPolice>(true);
  auto* police2 = levelObject->GetComponentInChildren<TrapPolice2>(true);
  auto* view = levelObject->GetComponentInChildren<TrapView>(true);
  // Checks that each reference resolves; an unset one would leave its trap with nothing to switch.
  EXPECT_TRUE(fire->fire && boxing->container && hive->be && hive->active && father->hide);
  EXPECT_TRUE(guard->pagebe && guard->pagewin && guard->dogbe && guard->doglose && guard->dogwin);
  EXPECT_TRUE(police->hat && police2->posLose && !police2->playerAnimation.empty());
  EXPECT_NE(police2->transform().parent(), &levelObject->transform());  // the scene is its parent
  EXPECT_TRUE(view->posLose && view->poseActive && view->view && view->collider && !view->playerAnimation.empty());
  EXPECT_EQ(levelObject->GetComponentInChildren<TrapSpider>(true)->skeleton->skeletonData, "Traps/Skeletons/Spider");
}

}  // namespace
