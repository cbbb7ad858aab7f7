/*
 * Dresses the character, lets its hands go, turns its head, draws its arms and swaps the playable
 * figure for the end pose. Skins are read from GameManager and applied to both figures, so either
 * can be shown next. SetKimanticAll changes both hands together, while the delayed variants free
 * them in turn and then start the ragdoll through ChangeType. Update redraws the arms from wrist
 * to torso after the hands and body have moved. EndPose fades `character` out and `anim` in, and
 * FadeShow reverses that.
 */
#include "game/character/player_controller.h"

#include <array>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/sensor.h"
#include "game/board/play_flags.h"
#include "game/character/hand_listener.h"
#include "game/support/sound_manager.h"
#include "game/board/node.h"
#include "game/state/game_manager.h"
#include "game/state/skin_catalogue.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"
#include "game/support/utils.h"

namespace {
constexpr float kFirstHeadDelay = 0.5f;
constexpr float kDropDelay = 0.2f;   // SetKimanticHandDelay
constexpr float kDropDelay2 = 0.1f;  // SetKimanticHandDelay2
constexpr float kRagdollGravity = 2;
constexpr float kLimitFadeTime = 0.5f;
constexpr float kEndPoseFade = 0.25f;
constexpr float kReviveFade = 0.2f;
constexpr float kReviveArmsDelay = 0.15f;
constexpr float kHeadDown = -1;     // the dragged hand this far below the head turns the head down
constexpr float kTurnRadius = 0.5f;  // a wrist closer to the torso leaves the hand as it is
constexpr const char* kFallSound = "sfx_roi_xuong_dich";
constexpr const char* kHatSlot = "hair-item";


void SetActive(engine::Component* c, bool value) {
  if (c) c->gameObject()->SetActive(value);
}

// The head's follow animation suffix per state; Max1 and Max2 never show theirs.
const char* HeadSuffix(FolowState s) {
  switch (s) {
    case FolowState::UpLeft: return "-up-left";
    case FolowState::DownLeft: return "-down-left";
    case FolowState::UpRight: return "-up-right";
    case FolowState::DownRight: return "-down-right";
    default: return "-be";
  }
}
}  // namespace

void PlayerController::Start() {
  int a = static_cast<int>(GameManager::armsType);
  if (a >= 0 && a < static_cast<int>(Materials.size())) normal = Materials[static_cast<size_t>(a)];
  folowState = FolowState::Normal;
  SetActive(anim.get(), false);
  if (auto* c = character.get()) c->SetActive(true);
  // Off for now, because ArmPass has not yet written their points and they would collide in a
  // shape that does not match the arms.
  if (auto* e = leftEdgeCollider.get()) e->SetEnabled(false);
  if (auto* e = rightEdgeCollider.get()) e->SetEnabled(false);
  engine::Handle<PlayerController> self = this;
  // The name is built when the delay ends, so it matches folowState at that moment and not at the
  // start.
  game::Tweens().DelayedCall(self, kFirstHeadDelay, [self] {
    self->PlayHead(self->GetHeadAnimnationName(), true);
  }, true);
  ChangeHatType();
  ChangeArmsType();
}

// --- skins ---

void PlayerController::ChangeHandType() {
  if (auto* h = leftHand.get()) h->ChangHandType();
  if (auto* h = rightHand.get()) h->ChangHandType();
}

void PlayerController::WithEndPoseActive(const std::function<void(engine::SkeletonAnimation&)>& fn) {
  engine::SkeletonAnimation* a = anim.get();
  if (!a) return;
  engine::GameObject* go = a->gameObject();
  bool wasActive = go->activeSelf();
  go->SetActive(true);
  fn(*a);
  go->SetActive(wasActive);
}

void PlayerController::ChangeHatType() {
  // No hat clears the slot on both skeletons, so neither keeps the previous one.
  std::string hat = GameManager::hatType == HatType::Normal
                        ? std::string()
                        : "hair/shop/" + std::to_string(static_cast<int>(GameManager::hatType));
  // A hat type with the value 3 selects hair/shop/3. Both skeletons get the same name, so the hat
  // stays the same when the end pose replaces the figure.
  if (auto* head = skeletonHead.get()) head->Skeleton().SetAttachment(kHatSlot, hat);
  WithEndPoseActive([&](engine::SkeletonAnimation& a) { a.Skeleton().SetAttachment(kHatSlot, hat); });
}

void PlayerController::ChangeArmsType() {
  ArmsType arms = GameManager::armsType;
  int a = static_cast<int>(arms);
  if (a >= 0 && a < static_cast<int>(Materials.size())) {
    normal = Materials[static_cast<size_t>(a)];
    if (auto* l = leftRender.get()) l->material = normal;
    if (auto* r = rightRender.get()) r->material = normal;
  } else {
    // The lines keep their old material in this case, but the tint and the end pose below still
    // change.
    engine::log::Once(engine::log::Level::Error, "PlayerController.Materials." + std::to_string(a),
                      "PlayerController: no arm material for arm colour " + std::to_string(a));
  }
  engine::Color tint = SkinCatalogue::GetArmsColor(arms);
  for (auto& h : renderBodys)
    if (auto* s = h.get()) s->color = tint;
  // Attachment names count from 1 while the enum counts from 0: arms type 0 uses thigh-shop-1,
  // shoulder-shop-1 and body-shop-1.
  std::string n = std::to_string(a + 1);
  WithEndPoseActive([&](engine::SkeletonAnimation& pose) {
    engine::Skeleton& sk = pose.Skeleton();
    for (const char* slot : {"leg-1", "leg-2", "thigh", "thigh3"}) sk.SetAttachment(slot, "thigh-shop-" + n);
    for (const char* slot : {"arm-1", "arm-2", "shoulder1", "shoulder3"}) sk.SetAttachment(slot, "shoulder-shop-" + n);
    sk.SetAttachment("body", "body-shop-" + n);
  });
}

// --- letting go ---

void PlayerController::SetKimanticAll(bool value, float gravityScale) {
  SoundManager::PlayEffect(kFallSound);
  // Both hands change in the same call. With `value` true the gravity of torso and limbs is left
  // as it was.
  if (auto* h = leftHand.get()) h->SetRigidbodyKinematic(value, gravityScale);
  if (auto* h = rightHand.get()) h->SetRigidbodyKinematic(value, gravityScale);
  // The whole figure falls at the hands' pace: hands under a stronger pull than the torso and legs
  // would plunge ahead of them on stretched arms, like stilts.
  if (!value) SetBodyGravity(gravityScale);
}

void PlayerController::SetBodyGravity(float gravityScale) {
  if (engine::GameObject* torso = body.get())
    if (auto* rb = torso->GetComponent<engine::Rigidbody2D>()) rb->SetGravityScale(gravityScale);
  // The limbs have no list of their own; they are reached through the bodies their hinges are
  // attached to.
  for (auto& h : listHingeJoint)
    if (engine::HingeJoint2D* joint = h.get())
      if (auto* rb = joint->attachedRigidbody()) rb->SetGravityScale(gravityScale);
}

void PlayerController::SetKimanticHandDelay(HandController* hand, float gravityScale) {
  LetGoInTurn(hand, gravityScale, kDropDelay, &PlayerController::ChangeType);
}

// Differs from SetKimanticHandDelay only in the pause, 0.1 s against 0.2 s, since ChangeType2
// forwards to ChangeType.
void PlayerController::SetKimanticHandDelay2(HandController* hand, float gravityScale) {
  LetGoInTurn(hand, gravityScale, kDropDelay2, &PlayerController::ChangeType2);
}

void PlayerController::LetGoInTurn(HandController* hand, float gravityScale, float delay,
                                   void (PlayerController::*ragdoll)()) {
  HandController* first = hand;
  // A null `hand` means either may go first: a draw of 1 picks the left, another result the right.
  if (!first) first = world().random().Range(0, 2) == 1 ? leftHand.get() : rightHand.get();
  HandController* second = first == leftHand.get() ? rightHand.get() : leftHand.get();
  if (first) first->SetRigidbodyKinematic(false, gravityScale);
  engine::Handle<PlayerController> self = this;
  engine::Handle<HandController> other = second;
  game::Tweens().DelayedCall(self, delay, [self, other, gravityScale, ragdoll] {
    // The second hand may be gone by now; the sound and the ragdoll follow regardless. The ragdoll
    // comes last, when the hands no longer hold the body up, and gives torso and limbs a gravity
    // scale of 2 while the hands keep gravityScale.
    if (auto* h = other.get()) h->SetRigidbodyKinematic(false, gravityScale);
    SoundManager::PlayEffect(kFallSound);
    (self.get()->*ragdoll)();
  }, true);
}

// Turns the hanging body into a falling one. The scale of 2 replaces whatever SetBodyGravity set
// before, and the hinges start closing their angle limits at the same time. The hands are not
// touched here, so the caller has to free them itself.
void PlayerController::ChangeType() {
  if (engine::GameObject* torso = body.get()) {
    if (auto* s = torso->GetComponent<Sensor>()) s->enable = true;
    if (auto* rb = torso->GetComponent<engine::Rigidbody2D>()) rb->SetGravityScale(kRagdollGravity);
  }
  if (auto* box = boxCollider.get()) box->SetEnabled(true);
  for (auto& h : listHingeJoint) {
    engine::HingeJoint2D* joint = h.get();
    if (!joint) continue;
    if (auto* rb = joint->attachedRigidbody()) rb->SetGravityScale(kRagdollGravity);
    FadeJointAngleLimits(joint);
  }
}

void PlayerController::ChangeType2() { ChangeType(); }

void PlayerController::FadeJointAngleLimits(engine::HingeJoint2D* joint) {
  if (!joint) return;
  // The limits have no effect on the joint unless they are switched on.
  joint->SetUseLimits(true);
  // Both tweens start from this one reading. A hinge with limits of -30 and 60 closes to 0 and 0
  // within half a second, so the limb is drawn to its zero angle gradually instead of snapping
  // there.
  engine::JointAngleLimits2D start = joint->limits();
  engine::Handle<engine::HingeJoint2D> h = joint;
  game::Tweens().Float(h, start.max, 0, kLimitFadeTime, [h](float v) {
    // The limits are read afresh on each tick because the other tween changes min meanwhile;
    // writing back a copy taken at the start would undo its progress.
    engine::JointAngleLimits2D l = h->limits();
    l.max = v;
    h->SetLimits(l);
  });
  game::Tweens().Float(h, start.min, 0, kLimitFadeTime, [h](float v) {
    // Same here: max belongs to the tween above and must be kept as it stands.
    engine::JointAngleLimits2D l = h->limits();
    l.min = v;
    h->SetLimits(l);
  });
}

// Freezes only x on the limbs, which leaves them able to move up and down and to rotate.
void PlayerController::FixedPos() {
  for (auto& h : listHingeJoint)
    if (engine::HingeJoint2D* joint = h.get())
      if (auto* rb = joint->attachedRigidbody()) rb->SetConstraints(engine::RigidbodyConstraints2D::FreezePositionX);
}

// Takes effect even during a drag, because MouseDrag reads armLength at each step.
void PlayerController::ChangeArmLength(float length) {
  if (auto* h = leftHand.get()) h->armLength = length;
  if (auto* h = rightHand.get()) h->armLength = length;
}

// --- queries ---

bool PlayerController::HasFinishNode() const {
  Node* l = leftHand ? leftHand->currentNode.get() : nullptr;
  if (!l || !l->hasHand) return false;
  Node* r = rightHand ? rightHand->currentNode.get() : nullptr;
  return l->nodeType == NodeType::Finish || (r && r->nodeType == NodeType::Finish);
}

bool PlayerController::hasWin(engine::Vec2 finishPos) const {
  // The comparison is strict: a torso exactly 4 units away has not won yet.
  return engine::Vec2::Distance(GetBodyPos(), finishPos) < kWinDistance;
}

HandController* PlayerController::GetHandInNode(int nodeId) const {
  for (HandController* hand : {leftHand.get(), rightHand.get()}) {
    Node* n = hand ? hand->currentNode.get() : nullptr;
    // SwithNode changes currentNode at departure but sets hasHand on landing, so a hand still on
    // its way to a free node is not found. The left hand is asked first.
    if (n && n->hasHand && n->nodeId == nodeId) return hand;
  }
  return nullptr;
}

engine::Vec2 PlayerController::GetBodyPos() const {
  engine::GameObject* torso = body.get();
  // Without a torso the result is the origin, and hasWin and HeadFolow then measure from there.
  return torso ? Planar(torso) : engine::Vec2{};
}

// --- hazards ---

void PlayerController::InPact(HandController* hand) {
  if (hand) hand->InPact();
}

void PlayerController::UnInPact(HandController* hand) {
  if (hand) hand->UnInPact();
}

void PlayerController::BodyInPact() { SetActive(eletric.get(), true); }

void PlayerController::UnBodyInPact() { SetActive(eletric.get(), false); }

// --- head ---

std::vector<std::string> PlayerController::HeadAnimationNames() {
  // Yields 11 names: five rest and follow faces, the strain, the limit, and z-roi1 to z-roi4. Max1
  // and Max2 are left out because HeadSuffix gives them the rest face, which is already in the
  // list.
  std::vector<std::string> names;
  for (FolowState s : {FolowState::Normal, FolowState::UpLeft, FolowState::DownLeft, FolowState::UpRight,
                       FolowState::DownRight})
    names.push_back(std::string("z-04") + HeadSuffix(s));
  names.emplace_back(kHeadStrain);
  names.emplace_back(kHeadLimit);
  for (int i = 1; i <= kHeadFalls; ++i) names.push_back(kHeadFallPrefix + std::to_string(i));
  return names;
}

std::string PlayerController::GetHeadAnimnationName() const { return std::string("z-04") + HeadSuffix(folowState); }

void PlayerController::PlayHead(const std::string& name, bool loop) {
  if (auto* head = skeletonHead.get()) head->AnimationState().SetAnimation(0, name, loop);
}

void PlayerController::HeadFolow(HandController* handmove) {
  if (!handmove || !PlayFlags::PlayingNotEnding()) return;
  HandListener* board = handmove->level.get();
  if (!board || !board->DragInProgress()) return;
  engine::Vec2 h = Planar(handmove);
  // Side is judged against the torso, height against the head. With the head at y 3, a hand at y 2
  // differs by -1 and counts as down, while one at 2.5 still counts as up. A hand level with the
  // torso in x counts as right.
  bool left = h.x < GetBodyPos().x;
  float headY = skeletonHead ? Planar(skeletonHead.get()).y : 0;
  bool down = h.y - headY <= kHeadDown;
  FolowState next = left ? (down ? FolowState::DownLeft : FolowState::UpLeft)
                         : (down ? FolowState::DownRight : FolowState::UpRight);
  // Drag steps can come in quick succession; starting the same loop again each time would hold the
  // face at its beginning.
  if (next == folowState) return;
  folowState = next;
  PlayHead(GetHeadAnimnationName(), true);
}

void PlayerController::HeadBe() {
  // PlayHead does not change folowState, so a face played directly while the state is Normal stays
  // on when this is called.
  if (folowState == FolowState::Normal) return;
  folowState = FolowState::Normal;
  PlayHead(GetHeadAnimnationName(), true);
}

// --- arms ---

void PlayerController::SetReadHand(bool active) {
  // `normal` itself is not altered, so passing false brings back the material of the current arms
  // type.
  const engine::LineMaterial& m = active ? read : normal;
  if (auto* l = leftRender.get()) l->material = m;
  if (auto* r = rightRender.get()) r->material = m;
}

void PlayerController::Update() {
  // The arms belong to the playable figure; the end pose has none.
  if (auto* c = character.get(); c && !c->activeInHierarchy()) return;
  ArmPass(nodeLeftHand.get(), leftHand.get(), leftRender.get(), leftEdgeCollider.get());
  ArmPass(nodeRightHand.get(), rightHand.get(), rightRender.get(), rightEdgeCollider.get());
  // Off since the first frame until their points were written once.
  for (engine::EdgeCollider2D* e : {leftEdgeCollider.get(), rightEdgeCollider.get()})
    if (e && !e->enabled()) e->SetEnabled(true);
}

void PlayerController::ArmPass(engine::GameObject* wrist, HandController* hand, engine::LineRenderer* line,
                               engine::EdgeCollider2D* edge) {
  engine::GameObject* torso = body.get();
  if (!wrist || !torso) return;
  engine::Vec3 w = wrist->transform().position();
  engine::Vec3 b = torso->transform().position();
  // The vector runs from torso to wrist. A wrist straight above gives (0, 2) and an angle of 0;
  // one to the right gives (2, 0) and atan2(-2, 0), which is -90 degrees. At very short distances
  // small movements would swing the angle wildly, hence the threshold below.
  engine::Vec2 along = w.xy() - b.xy();
  if (hand && along.Length() > kTurnRadius) {
    // The hand's up axis along the arm, pointing away from the torso.
    hand->transform().SetRotation(std::atan2(-along.x, along.y) * engine::kRad2Deg);
  }
  // The line and the collider get the same two ends, so the arm collides where it is drawn.
  if (line) line->SetPositions({w, b});
  if (edge) edge->SetPoints({w.xy(), b.xy()});
}

// --- end pose ---

void PlayerController::DoWin(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip) {
  // Win, loss and trap share one path; the animation name passed in decides what is seen.
  EndPose(pos, animatinName, loop, flip);
}

void PlayerController::DoLose(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip) {
  EndPose(pos, animatinName, loop, flip);
}

void PlayerController::DoloseTrap(engine::Vec2 pos, const std::string& animatinName, bool loop, bool flip) {
  EndPose(pos, animatinName, loop, flip);
}

void PlayerController::EndPose(engine::Vec2 pos, const std::string& name, bool loop, bool flip) {
  // Placed before SwithObject activates it, so the pose does not appear at its previous spot
  // first.
  if (auto* a = anim.get()) a->transform().SetPosition({pos.x, pos.y, 0});
  // The arms are switched off directly because SwithObject fades only sprites and skeletons, not
  // lines.
  SetActive(leftRender.get(), false);
  SetActive(rightRender.get(), false);
  engine::Handle<engine::GameObject> figure = character;
  // The figure is deactivated when the fade has finished; doing it at once would cut its own
  // fade-out short.
  SwithObject(kEndPoseFade, [figure] {
    if (auto* c = figure.get()) c->SetActive(false);
  });
  if (auto* a = anim.get(); a && flip) {
    engine::Vec3 s = a->transform().localScale();
    a->transform().SetLocalScale({-s.x, s.y, s.z});
  }
  // Comes after SwithObject, so the animation is set on a pose that is already active.
  SetAnimation(name, loop);
}

void PlayerController::SetAnimation(const std::string& animatinName, bool loop) {
  if (auto* a = anim.get()) a->AnimationState().SetAnimation(0, animatinName, loop);
}

void PlayerController::SwithObject(float time, std::function<void()> action) {
  if (engine::GameObject* c = character.get()) {
    // Passing false fades out; the poses below pass true to fade in over the same time, which
    // makes a cross-fade.
    for (auto* s : c->GetComponentsInChildren<engine::SpriteRenderer>()) Utils::FadeSpriteRenderer(s, time, false);
    for (auto* s : c->GetComponentsInChildren<engine::SkeletonAnimation>()) Utils::FadeSkeletonAnimation(s, time, false);
  }
  engine::SkeletonAnimation* a = anim.get();
  if (!a) return;
  a->gameObject()->SetActive(true);
  std::vector<engine::SkeletonAnimation*> poses = a->gameObject()->GetComponentsInChildren<engine::SkeletonAnimation>();
  for (size_t i = 0; i < poses.size(); ++i) {
    // Starts from fully transparent, or the pose would flash at full strength before its fade
    // takes hold.
    poses[i]->Skeleton().color.a = 0;
    // Only the last skeleton carries `action`, so it is handed over once however many there are:
    // with three, the one at index 2 gets it.
    Utils::FadeSkeletonAnimation(poses[i], time, true, i + 1 == poses.size() ? action : std::function<void()>());
  }
}

void PlayerController::FadeShow() {
  Utils::FadeShow(character.get(), kReviveFade);
  if (auto* a = anim.get()) Utils::FadeHide(a->gameObject(), kReviveFade);
  engine::Handle<PlayerController> self = this;
  // EndPose switched the arms off separately from the figure, so they need their own return. It
  // comes at 0.15 s, shortly before the 0.2 s fade ends, when the body they join is nearly opaque.
  game::Tweens().DelayedCall(self, kReviveArmsDelay, [self] {
    SetActive(self->leftRender.get(), true);
    SetActive(self->rightRender.get(), true);
  }, true);
}
