/*
 * Checks skeleton components from the outside: what they submit to a draw list, how their clock
 * runs, what they trace and log, and what survives cloning, activation or a missing skeleton. The
 * usual test spawns a component through the fixture, changes its fields or its live skeleton, runs
 * whole frames where time matters, and then reads the submitted items or the runtime state.
 * Component fields and live skeleton state are kept apart: a clone gets the fields and builds its
 * own runtime from them, so an attachment set on the live skeleton stays behind.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

using namespace engine;
using anim_test::AnimTest;

namespace {

// Submits into a fresh list on every call, so the result holds one submission and nothing left
// over from an earlier one.
std::vector<DrawItem> Items(SkeletonComponent& s) {
  DrawList list;
  s.Submit(list);
  return list.items();
}

// The pointer refers into the caller's vector, which must outlive it. The first match wins, and
// null means the picture was not submitted.
const DrawItem* ItemOf(const std::vector<DrawItem>& items, const std::string& picture) {
  for (auto& it : items)
    if (it.sprite.picture == picture) return &it;
  return nullptr;
}

// Compares each channel with a tolerance because the expected colours are products of floats, such
// as 0.5 * 0.4 * 128 / 255.
void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

struct AlphaCase {
  float skeletonAlpha;
  float componentAlpha;
  size_t sprites;  // fully transparent slots submit nothing
};

class SkeletonAlpha : public AnimTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(SkeletonAlpha, MultipliesIntoEverySubmittedColour) {
  const AlphaCase& c = GetParam();
  auto* s = Spawn();
  // The two tints differ in separate channels, so a result of {1, 0.5, 0.5} shows that both the
  // component's green and the skeleton's blue were multiplied in.
  s->color = {1, 0.5f, 1, c.componentAlpha};
  s->Skeleton().color = {1, 1, 0.5f, c.skeletonAlpha};
  auto items = Items(*s);
  ASSERT_EQ(items.size(), c.sprites);
  // With nothing submitted, ItemOf would return null and the dereferences below would crash.
  if (c.sprites == 0) return;
  // For the case 0.5 and 0.4 this is 0.2, and the eye, with its own alpha of 128/255, ends near
  // 0.1.
  const float a = c.skeletonAlpha * c.componentAlpha;
  ExpectColor(ItemOf(items, "Parts/torso")->sprite.color, {1, 0.5f, 0.5f, a});
  // The eye slot is #ff000080.
  ExpectColor(ItemOf(items, "Parts/eye_open")->sprite.color, {1, 0, 0, a * 128 / 255.0f});
}

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonAlpha,
                         ::testing::Values(AlphaCase{1, 1, 2}, AlphaCase{0.5f, 1, 2}, AlphaCase{0.5f, 0.4f, 2},
                                           AlphaCase{0, 1, 0}));

TEST_F(AnimTest, SlotsSubmitInDrawOrderWithTheSortingOrder) {
  auto* s = Spawn();
  s->sortingOrder = 7;
  // The hair slot is empty in the setup pose, so this adds a third item to the torso and the eye.
  s->Skeleton().SetAttachment("hair-item", "hair/shop/1");
  auto items = Items(*s);
  ASSERT_EQ(items.size(), 3u);
  std::vector<std::string> pictures;
  for (auto& it : items) {
    EXPECT_EQ(it.layer, DrawList::kWorldLayer);
    EXPECT_EQ(it.order, 7);
    pictures.push_back(it.sprite.picture);
  }
  EXPECT_EQ(pictures, (std::vector<std::string>{"Parts/torso", "Parts/eye_open", "Hats/1"}));
}

TEST_F(AnimTest, EverySetOrAddThatTakesEffectIsTraced) {
  std::vector<std::string> lines;
  world.trace().SetListener([&](const std::string& l) {
    // Keeps only the animation events, so other trace output cannot disturb the count of lines.
    if (l.find("\"ev\":\"anim\"") != std::string::npos) lines.push_back(l);
  });
  auto* player = world.CreateGameObject("Player");
  auto* head = world.CreateGameObject("Head", player);
  // The fields are filled in while the object is loading, so the component starts with them in
  // place and "idle" is the first animation traced.
  world.BeginLoading(head);
  auto* s = head->AddComponent<SkeletonAnimation>();
  s->skeletonData = "Characters/Rig";
  s->AnimationName = "idle";
  s->loop = true;
  world.EndLoading(head);
  s->AnimationState().SetAnimation(0, "walk", true);
  s->AnimationState().AddAnimation(1, "jump", false, 0);
  // This name starts nothing and leaves no line: the three lines are idle from the fields, then
  // walk, then jump.
  s->AnimationState().SetAnimation(0, "z-99", true);
  ASSERT_EQ(lines.size(), 3u);
  // Cuts off whatever precedes the event key, so the comparisons cover only the event itself.
  auto tail = [](const std::string& l) { return l.substr(l.find("\"ev\"")); };
  EXPECT_EQ(tail(lines[0]), R"("ev":"anim","obj":"Player/Head","track":0,"name":"idle","loop":true})");
  EXPECT_EQ(tail(lines[1]), R"("ev":"anim","obj":"Player/Head","track":0,"name":"walk","loop":true})");
  EXPECT_EQ(tail(lines[2]), R"("ev":"anim","obj":"Player/Head","track":1,"name":"jump","loop":false})");
}

TEST_F(AnimTest, InstantiateCopiesTheFieldsAndBuildsAnOwnRuntime) {
  RegisterAnimComponents(world.types());
  auto* s = Spawn("Rig", "walk", true);
  s->initialSkinName = "girl";
  s->timeScale = 2;
  s->sortingOrder = 4;
  s->color = {0.5f, 0.5f, 0.5f, 1};
  s->mixDuration = 0.25f;
  s->unscaledTime = true;
  s->Skeleton().SetAttachment("hair-item", "hair/shop/1");  // run-time state, not a field

  GameObject* copy = world.Instantiate(s->gameObject());
  auto* c = copy->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->skeletonData, "Characters/Rig");
  EXPECT_EQ(c->initialSkinName, "girl");
  EXPECT_EQ(c->AnimationName, "walk");
  EXPECT_TRUE(c->loop);
  EXPECT_FLOAT_EQ(c->timeScale, 2);
  EXPECT_EQ(c->sortingOrder, 4);
  EXPECT_EQ(c->color, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(c->mixDuration, 0.25f);
  EXPECT_TRUE(c->unscaledTime);
  EXPECT_EQ(c->CurrentAnimationName(), "walk");
  // The mixDuration field has to reach the clone's new animation state, not just the copied
  // component.
  EXPECT_FLOAT_EQ(c->AnimationState().defaultMix(), 0.25f);
  EXPECT_EQ(c->Skeleton().skinName(), "girl");
  EXPECT_EQ(c->Skeleton().FindSlot("hair-item")->attachment, "");

  auto* g = Spawn<SkeletonGraphic>("Button", "idle", true);
  g->scale = 40;
  auto* gc = world.Instantiate(g->gameObject())->GetComponent<SkeletonGraphic>();
  ASSERT_TRUE(gc);
  EXPECT_FLOAT_EQ(gc->scale, 40);
  EXPECT_EQ(gc->CurrentAnimationName(), "idle");
}

class PlacedGraphic : public SkeletonGraphic {
 public:
  Affine2 ScreenTransform() const override { return Affine2::TRS({100, 200}, 0, {1, 1}); }
};

TEST_F(AnimTest, GraphicDrawsOnTheScreenLayerInPixels) {
  auto* g = Spawn<SkeletonGraphic>("Button");
  g->transform().SetLocalPosition({540, 960, 0});
  auto items = Items(*g);
  ASSERT_FALSE(items.empty());
  for (auto& it : items) EXPECT_EQ(it.layer, DrawList::kScreenLayer);
  Vec2 head = g->Skeleton().FindBone("head")->WorldPosition();
  // The head bone sits at (1, 3) in the rig. At 100 pixels a unit that gives 540 + 100 = 640 and
  // 960 + 300 = 1260.
  EXPECT_NEAR(head.x, 640, 1e-3f);
  EXPECT_NEAR(head.y, 1260, 1e-3f);
  const DrawItem* torso = ItemOf(items, "Parts/torso");
  ASSERT_TRUE(torso);
  // A unit vector through the torso's transform measures the pixels per unit directly, whatever
  // the position.
  EXPECT_NEAR(torso->sprite.transform.ApplyVector({1, 0}).Length(), 100, 1e-3f);

  auto* placed = Spawn<PlacedGraphic>("Placed");
  placed->transform().SetLocalPosition({540, 960, 0});  // ignored: the override decides
  placed->scale = 10;
  // Recomputes the bones after the changes above. The override's origin and the scale of 10 give
  // 100 + 1 * 10 = 110 and 200 + 3 * 10 = 230.
  placed->UpdatePose();
  head = placed->Skeleton().FindBone("head")->WorldPosition();
  EXPECT_NEAR(head.x, 110, 1e-3f);
  EXPECT_NEAR(head.y, 230, 1e-3f);
}

struct ClockCase {
  const char* label;
  float worldTimeScale;
  float componentTimeScale;
  bool unscaledTime;
  // World scale times component scale over one second, as in 0.5 * 3 = 1.5. With unscaledTime the
  // world scale drops out, so a paused game still gives 1.0.
  double trackTimeAfterOneSecond;
};

class SkeletonClock : public AnimTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SkeletonClock, AdvancesOnGameTimeTimesItsTimeScale) {
  const ClockCase& c = GetParam();
  auto* s = Spawn("Rig", "walk", true);
  s->timeScale = c.componentTimeScale;
  s->unscaledTime = c.unscaledTime;
  world.SetTimeScale(c.worldTimeScale);
  // Sixty frames make up the one second that the expected track times assume.
  Frames(60);
  EXPECT_NEAR(s->AnimationState().GetCurrent(0)->trackTime(), c.trackTimeAfterOneSecond, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonClock,
                         ::testing::Values(ClockCase{"normal", 1, 1, false, 1.0},
                                           ClockCase{"game_paused", 0, 1, false, 0.0},
                                           ClockCase{"skeleton_frozen", 1, 0, false, 0.0},
                                           ClockCase{"slow_game_fast_skeleton", 0.5f, 3, false, 1.5},
                                           ClockCase{"real_time_while_paused", 0, 1, true, 1.0}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(AnimTest, AttachmentSetWhileInactiveSurvivesActivation) {
  auto* go = world.CreateGameObject("EndPose");
  go->SetActive(false);
  auto* s = go->AddComponent<SkeletonAnimation>();
  s->skeletonData = "Characters/Rig";
  // The skeleton has to be usable before the object was ever active, and the later activations
  // must not rebuild it and lose the hat.
  ASSERT_TRUE(s->Skeleton().SetAttachment("hair-item", "hair/shop/1"));
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  Frames(2);
  EXPECT_TRUE(ItemOf(Items(*s), "Hats/1"));
}

TEST_F(AnimTest, SkeletonFieldsSetAfterAddComponentTakeEffect) {
  auto* go = world.CreateGameObject("Coded");
  auto* s = go->AddComponent<SkeletonAnimation>();  // awakes at once, with no skeleton yet
  s->skeletonData = "Characters/Rig";
  s->AnimationName = "walk";
  s->loop = true;
  // A single frame is enough for the component to notice the fields that were set after it awoke.
  Frames(1);
  EXPECT_EQ(s->CurrentAnimationName(), "walk");
  EXPECT_EQ(Items(*s).size(), 2u);
  EXPECT_TRUE(logLines.empty());
}

TEST_F(AnimTest, MissingSkeletonDrawsNothingAndNeverCrashes) {
  auto* s = Spawn("Ghost", "walk", true, "Characters/Nobody");
  Frames(3);
  EXPECT_FALSE(s->HasSkeleton());
  EXPECT_TRUE(Items(*s).empty());
  // Calls on a component without a skeleton fail through their return values, so callers need no
  // HasSkeleton check first.
  EXPECT_EQ(s->AnimationState().SetAnimation(0, "walk", true), nullptr);
  EXPECT_FALSE(s->Skeleton().SetAttachment("hair-item", "hair/shop/1"));
  EXPECT_EQ(s->Skeleton().FindBone("head"), nullptr);
  // Three frames and several calls later the missing file is still reported once, not once per
  // frame.
  EXPECT_EQ(LogLinesContaining("Characters/Nobody: no skeleton file"), 1);
}

TEST_F(AnimTest, CompletionCallbackMayHideItsOwnObject) {
  // A highlight: shown, plays once, hides itself when done.
  auto* s = Spawn("Highlight");
  GameObject* go = s->gameObject();
  int completions = 0;
  TrackEntry* e = s->AnimationState().SetAnimation(0, "jump", false);
  // The callback holds a handle, not the raw pointer, and tests it before use. It switches off the
  // object whose animation is being advanced at that moment.
  e->onComplete = [&completions, h = Handle<GameObject>(go)](TrackEntry&) {
    ++completions;
    if (h) h->SetActive(false);
  };
  // The object is still shown after 29 frames and hides on the 30th, half a second in at 60 frames
  // a second.
  Frames(29);
  EXPECT_TRUE(go->activeSelf());
  Frames(1);
  EXPECT_FALSE(go->activeSelf());
  // Another second of frames proves that the completion is not reported again.
  Frames(60);
  EXPECT_EQ(completions, 1);
}

}  // namespace
