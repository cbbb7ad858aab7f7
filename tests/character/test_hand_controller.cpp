/*
 * Drives a hand through presses, drags, releases and node changes on a small simulated board, then
 * checks position, look, sounds and the flags it shares with the board. Input goes straight into
 * the hand's mouse methods, while time moves only when a test steps the world, so the order of
 * frames and input calls decides each result. Tests that loop over cases rebuild the fixture for
 * each one, because a press leaves state on the hand and the board. The last two tests need no
 * fixture: they check the skin-to-animation mapping and run the real impact skeleton against it.
 */
#include "character_fixture.h"

#include <cstdlib>
#include <iterator>
#include <set>

#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_json.h"
#include "game/state/skin_catalogue.h"

namespace character_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// Starts each test one frame in. Both hands then hold their nodes, and the left one is drawn as a
// mirror image through a negative x scale.
class Hand : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    Frames(1);  // first frame: bodies fetched, sprites dressed
  }
  Vec3 SpriteScale(HandController* h) const { return h->render->transform().localScale(); }
  // One frame of a finger held at `finger`, fed the way the touch handler does.
  void DragFrame(HandController* h, Vec2 finger, double dt = 1.0 / 60) {
    // MouseDrag takes no time argument, so the frame length reaches the hand only through the
    // world. Stepping first makes dt the current frame time when the drag is handled.
    world->Step(dt);
    h->MouseDrag(finger);
  }
};

TEST_F(Hand, TheDragPointHeadsForTheFingerButNeverPastArmLengthFromTheOtherHand) {
  struct Case {
    Vec2 finger;  // relative to the other (left) hand
    Vec2 expect;
  };
  // Arm length here is 7.5. An offset of (12, 16) is 20 long, so it is scaled by 7.5 / 20 = 0.375
  // to (4.5, 6); (3, -4) is only 5 long and stays as it is.
  const Case cases[] = {
      {{12, 16}, {4.5f, 6}},   // 20 away: the point 7.5 along the same direction
      {{4.5f, 6}, {4.5f, 6}},  // exactly at arm length: left alone
      {{3, -4}, {3, -4}},      // within reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
    // The framework has already called SetUp once and will call TearDown once more after the body,
    // so tearing down first keeps the calls paired while giving each case a fresh board.
    TearDown();
    SetUp();
    right->MouseDown(At(right));
    Vec2 o = At(left);
    // Forty frames at 1/60 s allow about 66 units of travel at the speed limit of 100 a second,
    // ample for a target within 7.5 of the left hand. The checks therefore see the resting place
    // and not a point on the way.
    for (int i = 0; i < 40; ++i) DragFrame(right, o + c.finger);
    Vec2 want = o + c.expect;
    EXPECT_NEAR(At(right->pointMove.get()).x, want.x, 1e-3f);
    EXPECT_NEAR(At(right->pointMove.get()).y, want.y, 1e-3f);
    EXPECT_NEAR(At(right).x, want.x, 1e-3f);
    EXPECT_NEAR(At(right).y, want.y, 1e-3f);
  }
}

TEST_F(Hand, TheHandNeverMovesFasterThanAHundredUnitsASecond) {
  left->armLength = right->armLength = 1000;  // no clamp: only the speed limit
  right->MouseDown(At(right));
  Vec2 finger = At(right) + Vec2{300, 0};
  // Keeps the largest single step. The upper bound alone would also pass for a hand that never
  // moved, so the test requires some frame to reach the limit as well.
  float fastest = 0;
  for (int i = 0; i < 20; ++i) {
    Vec2 before = At(right);
    // At 100 units a second, a 0.016 s frame allows 1.6 units.
    DragFrame(right, finger, 0.016);
    float moved = Vec2::Distance(before, At(right));
    EXPECT_LE(moved, 1.6f + 1e-4f) << "frame " << i;
    fastest = std::max(fastest, moved);
  }
  EXPECT_NEAR(fastest, 1.6f, 1e-4f);
  // Twenty frames cover at most 32 of the 300 units, leaving at least 268 to go.
  EXPECT_LT(At(right).x, finger.x - 200);  // still far behind the finger
}

TEST_F(Hand, APressWhileThePlayIsLockedEndingOrStoppedChangesNothing) {
  struct Case {
    const char* name;
    bool playing, ending, locked;
  };
  // Each row sets just one blocking condition and leaves the other two permissive, so a failure
  // points to the check that let the press through.
  const Case cases[] = {{"locked", true, false, true}, {"ending", true, true, false}, {"not playing", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    controller->IsPlaying = c.playing;
    controller->IsEnding = c.ending;
    if (c.locked) controller->IsLockHande.LockBoard();
    // The snapshots are taken after the flags are set and just before the press, so any difference
    // comes from the press or the drag.
    std::string picture = left->render->picture;
    Vec2 at = At(left);
    size_t lines = trace.size();
    left->MouseDown(at);
    // The drag is sent as well: a refused press must also leave the following drag without effect.
    left->MouseDrag(at + Vec2{1, 0});
    EXPECT_FALSE(left->isMove);
    EXPECT_FALSE(level->IsMoving);
    EXPECT_EQ(left->render->picture, picture);
    EXPECT_EQ(SpriteScale(left), Vec3(-1, 1, 1));
    EXPECT_EQ(At(left), at);
    EXPECT_EQ(trace.size(), lines);  // no sound at all
  }
}

TEST_F(Hand, APressShowsTheActiveLookAndStartsTheMoveOnTheBoard) {
  // The skin changes after the hands were dressed and ChangeHandType is not called, so the press
  // itself has to look up the picture for the current skin.
  GameManager::handType = HandType::Batman;
  left->MouseDown(At(left));
  EXPECT_TRUE(left->isMove);
  EXPECT_TRUE(level->IsMoving);
  EXPECT_EQ(level->CurrentHandMove.get(), left);
  // The hand that stays put becomes the anchor of the move: handStart refers to it and
  // rayHandOrigin takes its position.
  EXPECT_EQ(left->handStart.get(), right);
  EXPECT_EQ(left->rayHandOrigin, At(right));
  EXPECT_EQ(left->render->picture, "Shops/ItemHandsActive/Batman");
  EXPECT_EQ(Sounds("sfx_tay_co_gian"), 1);
}

TEST_F(Hand, PressedAndReleasedScalesKeepTheMirror) {
  for (bool leftHand : {true, false}) {
    SCOPED_TRACE(leftHand ? "left, mirrored" : "right");
    TearDown();
    SetUp();
    HandController* h = leftHand ? left : right;
    float sign = leftHand ? -1.0f : 1.0f;
    h->MouseDown(At(h));
    EXPECT_EQ(SpriteScale(h), Vec3(sign * 1.2f, 1.2f, 1.2f));
    h->MouseDrag(At(h));  // over its own node: the release takes it back there
    h->MouseUp(At(h));
    // No frame runs between the release and this check, so MouseUp has to restore the scale and
    // the picture itself.
    EXPECT_EQ(SpriteScale(h), Vec3(sign, 1, 1));
    EXPECT_EQ(h->render->picture, "Shops/ItemHandsNormal/Normal");
  }
}

TEST_F(Hand, AReleaseWhileEndingRestoresTheLookButLeavesTheBoardAlone) {
  left->MouseDown(At(left));
  // Ending is set only after the press, since a press made while ending would be ignored and there
  // would be nothing to release.
  controller->IsEnding = true;
  left->MouseUp(At(left));
  EXPECT_EQ(left->render->picture, "Shops/ItemHandsNormal/Normal");
  EXPECT_EQ(SpriteScale(left), Vec3(-1, 1, 1));
  EXPECT_TRUE(level->IsMoving);  // StopMove was not called
  EXPECT_TRUE(left->isMove);
}

TEST_F(Hand, SwithNodeTravelsOntoTheNodeInAFifthOfASecondAndTakesHold) {
  struct Case {
    const char* name;
    bool sameNode;
  };
  for (const Case& c : {Case{"another node", false}, Case{"the same node", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Node* target = c.sameNode ? leftNode : AddNode({-3, 0});
    left->MouseDown(At(left));
    // Pulls the hand away from its node first, so that even the same-node case has a distance to
    // travel back.
    for (int i = 0; i < 10; ++i) DragFrame(left, {-2.5f, 1});
    int calls = 0;
    left->SwithNode(target, [&calls] { ++calls; });
    EXPECT_EQ(Sounds("sfx_nam_vao_neo"), 1);
    // The target becomes currentNode at once, but its hasHand is set only on landing. In between,
    // neither the old node nor the target counts as held.
    EXPECT_EQ(left->currentNode.get(), target);
    EXPECT_FALSE(leftNode->hasHand);
    // The trip takes 0.2 s, which is 12 frames at 1/60 s: after 11 the hand is still moving, and
    // the twelfth lands it and fires the callback.
    Frames(11);
    EXPECT_TRUE(left->isMove) << "still travelling";
    EXPECT_FALSE(target->hasHand);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(At(left), At(target));
    EXPECT_TRUE(target->hasHand);
    EXPECT_FALSE(left->isMove);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SpriteScale(left), Vec3(-1, 1, 1));
    EXPECT_TRUE(left->skeleton->gameObject()->activeSelf()) << "landing highlight";
    Frames(31);  // the 0.5 s highlight plays once and goes
    EXPECT_FALSE(left->skeleton->gameObject()->activeSelf());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(Hand, AHoldingHandIsCarriedByItsNodeAndCarriesItsDragPoint) {
  leftNode->transform().SetPosition({-4, 3, 0});
  // While the level runs, a holding hand is put back onto its node, so moving the node moves the
  // hand and its drag point with it.
  Frames(3);
  EXPECT_EQ(At(left), Vec2(-4, 3));
  EXPECT_EQ(At(left->pointMove.get()), Vec2(-4, 3));
  controller->IsEnding = true;  // no more pinning once the level ends
  leftNode->transform().SetPosition({-5, 3, 0});
  Frames(3);
  EXPECT_EQ(At(left), Vec2(-4, 3));
}

TEST_F(Hand, LettingGoShowsTheLooseLookAndFreesTheBody) {
  GameManager::handType = HandType::Cat;
  // Pressing first puts on the active picture and the 1.2 scale, so letting go has both to undo.
  // The loose look comes from its own folder, ItemHands, not from the resting one.
  left->MouseDown(At(left));
  left->SetRigidbodyKinematic(false, 2.2f);
  EXPECT_FALSE(left->IsKinematic());
  EXPECT_FLOAT_EQ(left->rigidbody->gravityScale(), 2.2f);
  EXPECT_EQ(left->render->picture, "Shops/ItemHands/Cat");
  EXPECT_EQ(SpriteScale(left), Vec3(-1, 1, 1));
  Vec2 before = At(left);
  Frames(10);
  EXPECT_LT(At(left).y, before.y);  // falls
}

TEST_F(Hand, ImpactSwapsTheSpriteForTheAnimatedHand) {
  left->InPact();
  EXPECT_FALSE(left->render->enabled());
  EXPECT_TRUE(left->inpact->gameObject()->activeSelf());
  left->UnInPact();
  EXPECT_TRUE(left->render->enabled());
  EXPECT_FALSE(left->inpact->gameObject()->activeSelf());
}

TEST_F(Hand, ChangingTheSkinRedressesSpriteAndImpactAnimation) {
  GameManager::handType = HandType::Cat;
  player->ChangeHandType();
  for (HandController* h : {left, right}) {
    EXPECT_EQ(h->render->picture, "Shops/ItemHandsNormal/Cat");
    EXPECT_EQ(h->inpact->CurrentAnimationName(), "tay_meo");
  }
}

// Values without an animation of their own, here 0, 16 and -1, fall back to "anim".
TEST(HandAnimation, EverySkinHasItsImpactAnimationAndTheRestGetAnim) {
  const std::pair<int, const char*> cases[] = {
      {0, "anim"},           {1, "tay_spiderman"},       {2, "tay_bat_man"},     {5, "tay_cuop_bien"},
      {7, "tay_groot"},      {8, "tay_captain_america"}, {12, "tay_rocket_raccoon"}, {14, "tay_war_machine"},
      {15, "tay_meo"},       {16, "anim"},               {-1, "anim"}};
  for (auto [value, name] : cases) EXPECT_EQ(HandController::GetAnimationName(static_cast<HandType>(value)), name) << value;
}

// The shipped impact skeleton: each skin's animation shows that skin's own hand, on the hand and
// on its flash, and "anim" brings the default glove back after another skin's animation.
TEST(HandAnimation, EachSkinsImpactAnimationShowsThatSkinsOwnHandPicture) {
  const char* env = std::getenv("LR_ASSETS");
  // An unset or empty LR_ASSETS falls back to "assets" relative to the working directory.
  const std::filesystem::path assets = env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
  std::ifstream in(assets / "Characters/HandImpact.json");
  // A file that cannot be opened yields an empty string. The assertion after parsing uses that to
  // tell a missing file from a malformed one.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto data = engine::ParseSkeletonJson(text, "Characters/HandImpact", "Characters/HandImpact.json", error);
  ASSERT_TRUE(data) << (text.empty() ? "Characters/HandImpact.json is missing" : error);

  engine::Skeleton skeleton(data);
  engine::AnimationState state(data);
  skeleton.SetToSetupPose();  // once: each animation then poses over what the last one left
  std::set<std::string> pictures;
  // Every skin in turn, then the default last: switching back must not keep the previous glove.
  for (int step = 1; step <= kHandTypeCount; ++step) {
    // The modulo turns steps 1 to kHandTypeCount - 1 into those same skins and the final step into
    // 0, the default.
    const auto type = static_cast<HandType>(step % kHandTypeCount);
    const std::string animation = HandController::GetAnimationName(type);
    SCOPED_TRACE(ToString(type) + " -> " + animation);
    ASSERT_TRUE(data->animations.count(animation)) << "no animation " << animation;
    state.SetAnimation(0, animation, true);
    state.Update(0.2f);
    state.Apply(skeleton);
    // One name serves two checks: with .svg added it must exist on disk, and without it it must
    // equal the picture the slot shows.
    const std::string want = SkinCatalogue::GetSpriteHandTypeNormal(type);
    EXPECT_TRUE(std::filesystem::is_regular_file(assets / (want + ".svg"))) << want;
    for (const char* slotName : {"hand", "flash"}) {
      const engine::Slot* slot = skeleton.FindSlot(slotName);
      ASSERT_TRUE(slot) << slotName;
      const engine::AttachmentData* att = skeleton.ResolveAttachment(*slot);
      ASSERT_TRUE(att) << slotName << " shows nothing";
      EXPECT_EQ(att->picture, want) << slotName;
      pictures.insert(att->picture);
    }
  }
  // Both slots must show the same picture, so each skin adds one entry to the set. A smaller set
  // means that two skins resolved to the same picture.
  EXPECT_EQ(pictures.size(), static_cast<size_t>(kHandTypeCount)) << "two skins share a hand picture";
}

}  // namespace
}  // namespace character_test
