/*
 * Checks the pose itself: how bones chain into world space, how keys are interpolated, and how
 * slots, attachments and skins decide which pictures are drawn. Sampling tests build a bare
 * Skeleton on the loaded rig and apply an animation at a chosen time, while the others go through
 * a component and read back its submitted sprites. Slot state has layers: the setup pose lies at
 * the bottom, attachments set by name replace it and outlast animation changes, and animation keys
 * cover both only while they apply. A skin then turns the slot's attachment name into a picture,
 * falling back to the default skin.
 */
#include <gtest/gtest.h>

#include <optional>

#include "anim_fixture.h"

using namespace engine;
using anim_test::AnimTest;

namespace {

// The library shares one parsed copy, so the data is const and each Skeleton built on it holds its
// own pose.
std::shared_ptr<const SkeletonData> LoadRig(World& w) { return SkeletonLibrary::Of(w).Load("Characters/Rig"); }

// Everything the skeleton submitted this frame.
std::vector<SpriteDraw> Sprites(SkeletonComponent& s, int* layer = nullptr) {
  DrawList list;
  s.Submit(list);
  std::vector<SpriteDraw> out;
  for (auto& item : list.items()) {
    out.push_back(item.sprite);
    if (layer) *layer = item.layer;
  }
  return out;
}

// Returns a copy, because the vector it searches is a temporary that is gone once the function
// returns.
std::optional<SpriteDraw> SpriteOf(SkeletonComponent& s, const std::string& picture) {
  for (auto& sp : Sprites(s))
    if (sp.picture == picture) return sp;
  return std::nullopt;
}

// Keeps the order of submission, which lets tests compare draw order as well as content.
std::vector<std::string> Pictures(SkeletonComponent& s) {
  std::vector<std::string> out;
  for (auto& sp : Sprites(s)) out.push_back(sp.picture);
  return out;
}

// The rig has its head at (1, 3), turned 90 degrees. The eye lies 0.5 along the head's doubled x
// axis, which points up, so its centre is at (1, 3 + 0.5 * 2) = (1, 4). The other rows move, turn
// or mirror these two points.
struct Placement {
  const char* label;
  Vec3 position;
  float rotation;
  Vec3 scale;
  Vec2 head;     // world position of the head bone
  Vec2 eye;      // centre of the eye picture (0.5 along the head bone, which is scaled 2x)
  float headRotation;
};

class BoneHierarchy : public AnimTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(BoneHierarchy, WorldTransformsChainParentsAndTheObject) {
  const Placement& p = GetParam();
  auto* s = Spawn();
  s->transform().SetLocalPosition(p.position);
  s->transform().SetLocalRotation(p.rotation);
  s->transform().SetLocalScale(p.scale);
  // Brings the bones up to date with the new placement without running a frame, so no animation
  // time passes.
  s->UpdatePose();
  Bone* head = s->Skeleton().FindBone("head");
  ASSERT_TRUE(head);
  EXPECT_NEAR(head->WorldPosition().x, p.head.x, 1e-4f);
  EXPECT_NEAR(head->WorldPosition().y, p.head.y, 1e-4f);
  // Wraps the difference, so that angles a full turn apart, such as 180 and -180, count as equal.
  EXPECT_NEAR(mathf::WrapAngle(head->WorldRotation() - p.headRotation), 0, 1e-3f);
  auto eye = SpriteOf(*s, "Parts/eye_open");
  ASSERT_TRUE(eye);
  // The picture's own origin is its centre, so mapping (0, 0) gives the centre in the world.
  Vec2 centre = eye->transform.Apply({0, 0});
  EXPECT_NEAR(centre.x, p.eye.x, 1e-4f);
  EXPECT_NEAR(centre.y, p.eye.y, 1e-4f);
}

// A quarter turn takes (x, y) to (-y, x), so the head goes from (1, 3) to (-3, 1). Mirroring
// negates x, but the head still points straight up, so its rotation stays 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoneHierarchy,
    ::testing::Values(Placement{"at_origin", {0, 0, 0}, 0, {1, 1, 1}, {1, 3}, {1, 4}, 90},
                      Placement{"moved", {10, 5, 0}, 0, {1, 1, 1}, {11, 8}, {11, 9}, 90},
                      Placement{"turned", {0, 0, 0}, 90, {1, 1, 1}, {-3, 1}, {-4, 1}, 180},
                      Placement{"mirrored", {0, 0, 0}, 0, {-1, 1, 1}, {-1, 3}, {-1, 4}, 90}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(AnimTest, AttachmentSizeAndBoneScaleReachTheSprite) {
  auto* s = Spawn();
  auto torso = SpriteOf(*s, "Parts/torso");
  ASSERT_TRUE(torso);
  EXPECT_EQ(torso->size, Vec2(2, 3));
  // The eye hangs on the head bone, whose x axis is scaled 2x: its local x axis doubles too.
  auto eye = SpriteOf(*s, "Parts/eye_open");
  ASSERT_TRUE(eye);
  EXPECT_NEAR(eye->transform.ApplyVector({1, 0}).Length(), 2, 1e-4f);
  EXPECT_NEAR(eye->transform.ApplyVector({0, 1}).Length(), 1, 1e-4f);
}

struct CurveSample {
  float time;
  float rootRotation;  // linear 0..1, stepped 1..1.5, ease (in-out) 1.5..2
  float headX;         // setup 1; keyed +4 from 0.5 on
  float bodyScaleX;    // linear x1 -> x3 over the first second
};

class KeyInterpolation : public AnimTest, public ::testing::WithParamInterface<CurveSample> {};

TEST_P(KeyInterpolation, SamplesEachCurveBetweenItsKeys) {
  const CurveSample& c = GetParam();
  auto data = LoadRig(world);
  ASSERT_TRUE(data);
  Skeleton sk(data);
  // Samples at an absolute time on a fresh skeleton, so no row depends on the one before it.
  sk.ApplyAnimation(*data->FindAnimation("curves"), c.time);
  EXPECT_NEAR(sk.FindBone("root")->rotation, c.rootRotation, 1e-3f);
  EXPECT_NEAR(sk.FindBone("head")->x, c.headX, 1e-4f);
  EXPECT_NEAR(sk.FindBone("body")->scaleX, c.bodyScaleX, 1e-4f);
  EXPECT_NEAR(sk.FindBone("body")->rotation, 90, 1e-4f);  // not keyed: setup value
}

// At 0.25 the linear curves give 0 + 100 * 0.25 = 25 and 1 + 2 * 0.25 = 1.5. At 1.625 the eased
// stretch from 1.5 to 2 is a quarter done, which the curve turns into 0.125, so the rotation is
// 200 + 100 * 0.125 = 212.5. Past the last key the final values hold.
INSTANTIATE_TEST_SUITE_P(Cases, KeyInterpolation,
                         ::testing::Values(CurveSample{0, 0, 1, 1},          //
                                           CurveSample{0.25f, 25, 1, 1.5f},  // before the head's first key
                                           CurveSample{0.5f, 50, 5, 2},      //
                                           CurveSample{1, 100, 5, 3},        //
                                           CurveSample{1.25f, 100, 5, 3},    // stepped holds
                                           CurveSample{1.49f, 100, 5, 3},    //
                                           CurveSample{1.5f, 200, 5, 3},     //
                                           CurveSample{1.625f, 212.5f, 5, 3},  // ease: slow start
                                           CurveSample{1.75f, 250, 5, 3},      //
                                           CurveSample{1.875f, 287.5f, 5, 3},  // ease: slow end
                                           CurveSample{2, 300, 5, 3},          //
                                           CurveSample{3, 300, 5, 3}));        // after the last key

// The ease rows fit 2t² in the first half and 1 - 2(1 - t)² in the second: 0.25 gives 0.125 and
// 0.75 gives 0.875. A stepped curve stays at 0 until t reaches exactly 1.
TEST(Curve, EaseIsSymmetricInOut) {
  struct Row {
    CurveType curve;
    float t, expected;
  };
  for (Row r : {Row{CurveType::Linear, 0.3f, 0.3f}, Row{CurveType::Stepped, 0.99f, 0}, Row{CurveType::Stepped, 1, 1},
                Row{CurveType::Ease, 0, 0}, Row{CurveType::Ease, 0.25f, 0.125f}, Row{CurveType::Ease, 0.5f, 0.5f},
                Row{CurveType::Ease, 0.75f, 0.875f}, Row{CurveType::Ease, 1, 1}})
    EXPECT_NEAR(EvaluateCurve(r.curve, r.t), r.expected, 1e-6f) << static_cast<int>(r.curve) << " at " << r.t;
}

TEST_F(AnimTest, AttachmentKeysSwapAndHideTheSlotThenTheBaseComesBack) {
  auto* s = Spawn("Rig", "blink");
  struct Row {
    int frames;  // frames to run before looking
    const char* eye;
  };
  // The frame counts add up, so the looks happen at frames 15, 36 and 48. The last one expects
  // neither eye picture, because the slot is hidden by then.
  for (Row r : {Row{15, "Parts/eye_open"}, Row{21, "Parts/eye_closed"}, Row{12, ""}}) {
    Frames(r.frames);
    auto pics = Pictures(*s);
    bool hasOpen = std::find(pics.begin(), pics.end(), "Parts/eye_open") != pics.end();
    bool hasClosed = std::find(pics.begin(), pics.end(), "Parts/eye_closed") != pics.end();
    EXPECT_EQ(hasOpen, std::string(r.eye) == "Parts/eye_open") << "at frame " << world.time().frameCount;
    EXPECT_EQ(hasClosed, std::string(r.eye) == "Parts/eye_closed") << "at frame " << world.time().frameCount;
  }
  // Changing the animation ends the hold of blink's keys, and one frame later the eye from the
  // setup pose is back.
  s->AnimationState().SetAnimation(0, "idle", true);
  Frames(1);
  EXPECT_TRUE(SpriteOf(*s, "Parts/eye_open"));
}

TEST_F(AnimTest, ColourAndAlphaKeysTintSlots) {
  auto data = LoadRig(world);
  Skeleton sk(data);
  sk.ApplyAnimation(*data->FindAnimation("fade"), 0.5f);
  Color eye = sk.FindSlot("eye")->color;
  EXPECT_NEAR(eye.r, 0.5f, 1e-5f);
  EXPECT_NEAR(eye.g, 0.5f, 1e-5f);
  EXPECT_NEAR(eye.a, 0.5f, 1e-5f);
  Color torso = sk.FindSlot("torso")->color;
  EXPECT_NEAR(torso.r, 1, 1e-6f);  // alpha keys leave the colour alone
  EXPECT_NEAR(torso.a, 0.5f, 1e-5f);
  // Drops what the animation wrote, so green falls from 0.5 back to the slot's own 0.
  sk.ResetSlotsToBase();
  EXPECT_NEAR(sk.FindSlot("eye")->color.g, 0, 1e-6f);  // setup colour #ff000080
}

TEST_F(AnimTest, SlotAttachmentIsSetAndClearedByNameAndOutlivesAnimationChanges) {
  auto* s = Spawn("Rig", "idle", true);
  EXPECT_FALSE(SpriteOf(*s, "Hats/1"));
  // No frame runs between this call and the next check: Submit reads the slots as they are at that
  // moment.
  EXPECT_TRUE(s->Skeleton().SetAttachment("hair-item", "hair/shop/1"));
  EXPECT_TRUE(SpriteOf(*s, "Hats/1"));
  s->AnimationState().SetAnimation(0, "blink", true);
  Frames(40);  // blink keys the eye slot, never the hat
  EXPECT_TRUE(SpriteOf(*s, "Hats/1"));
  EXPECT_TRUE(s->Skeleton().SetAttachment("hair-item", ""));
  EXPECT_FALSE(SpriteOf(*s, "Hats/1"));
}

TEST_F(AnimTest, UnknownSlotOrAttachmentIsLoggedOnceAndChangesNothing) {
  auto* s = Spawn();
  Skeleton& sk = s->Skeleton();
  ASSERT_TRUE(sk.SetAttachment("hair-item", "hair/shop/1"));
  // Each mistake is made twice, to show that the log line appears only the first time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(sk.SetAttachment("hair-item", "hair/shop/31"));
    EXPECT_FALSE(sk.SetAttachment("hat", "hair/shop/1"));
  }
  EXPECT_EQ(sk.FindSlot("hair-item")->attachment, "hair/shop/1");
  EXPECT_EQ(LogLinesContaining("hair/shop/31"), 1);
  // The quotes tie the match to the slot name, so other text containing these letters does not
  // count.
  EXPECT_EQ(LogLinesContaining("'hat'"), 1);
}

TEST_F(AnimTest, NamedSkinOverridesTheDefaultSkinWhichStillFillsTheRest) {
  auto* s = Spawn();
  EXPECT_TRUE(SpriteOf(*s, "Parts/eye_open"));
  EXPECT_FALSE(s->Skeleton().SetAttachment("hair-item", "hair/shop/2"));  // only in "girl"
  ASSERT_TRUE(s->Skeleton().SetSkin("girl"));
  // The slot still asks for the same attachment name, but the skin "girl" has its own picture for
  // it.
  EXPECT_FALSE(SpriteOf(*s, "Parts/eye_open"));
  EXPECT_TRUE(SpriteOf(*s, "Parts/girl_eye"));
  // This skin has no torso, so the lookup falls through to the default one.
  EXPECT_TRUE(SpriteOf(*s, "Parts/torso"));
  EXPECT_TRUE(s->Skeleton().SetAttachment("hair-item", "hair/shop/2"));
  EXPECT_TRUE(SpriteOf(*s, "Hats/2"));
  // An unknown skin is refused and the current one stays, as the next two checks show.
  EXPECT_FALSE(s->Skeleton().SetSkin("boy"));
  EXPECT_EQ(s->Skeleton().skinName(), "girl");
  EXPECT_TRUE(SpriteOf(*s, "Parts/girl_eye"));
  ASSERT_TRUE(s->Skeleton().SetSkin("default"));
  EXPECT_TRUE(SpriteOf(*s, "Parts/eye_open"));
  EXPECT_FALSE(SpriteOf(*s, "Hats/2"));  // the attachment name stays but the default skin lacks it
}

TEST_F(AnimTest, InitialSkinNameDressesTheSkeletonWhenBuilt) {
  auto* go = world.CreateGameObject("Rig");
  // Sets the skin name before the skeleton is built, because it is applied at that point.
  world.BeginLoading(go);
  auto* s = go->AddComponent<SkeletonAnimation>();
  s->skeletonData = "Characters/Rig";
  s->initialSkinName = "girl";
  world.EndLoading(go);
  EXPECT_TRUE(SpriteOf(*s, "Parts/girl_eye"));
}

TEST_F(AnimTest, SetToSetupPoseDropsAttachmentsSetByName) {
  auto* s = Spawn();
  s->Skeleton().SetAttachment("hair-item", "hair/shop/1");
  s->Skeleton().SetAttachment("eye", "eye_closed");
  // Unlike a change of animation, this also discards attachments set by name.
  s->Skeleton().SetToSetupPose();
  auto pics = Pictures(*s);
  // Comparing the whole list catches a leftover hat, a closed eye and a wrong order in a single
  // check.
  EXPECT_EQ(pics, (std::vector<std::string>{"Parts/torso", "Parts/eye_open"}));
}

}  // namespace
