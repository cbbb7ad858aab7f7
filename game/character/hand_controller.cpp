/*
 * Moves one hand by finger or by tween and swaps its sprite to match. A drag runs through
 * MouseDown, MouseDrag and MouseUp, gated by PlayFlags and reported to the board in `level`;
 * SwithNode or Refresh then brings the hand to a node and clears isMove. While isMove is false,
 * FixedUpdate pins a kinematic hand to its node and keeps the drag point on the hand, so that flag
 * decides who writes the position.
 */
#include "game/character/hand_controller.h"

#include <array>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/board/node.h"
#include "game/board/play_flags.h"
#include "game/character/hand_listener.h"
#include "game/character/player_controller.h"
#include "game/support/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/skin_catalogue.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"

namespace {
constexpr float kPressedScale = 1.2f;
constexpr float kRefreshTime = 0.5f;

}  // namespace

bool HandController::IsKinematic() const {
  // Start fills the handle; the lookup covers calls that come before it.
  engine::Rigidbody2D* rb = rigidbody ? rigidbody.get() : gameObject()->GetComponent<engine::Rigidbody2D>();
  return rb && rb->isKinematic();
}

std::string HandController::GetAnimationName(HandType type) {
  static const std::array<const char*, kHandTypeCount> names = {
      "anim",           "tay_spiderman",       "tay_bat_man",     "tay_ironman",        "tay_hulk",
      "tay_cuop_bien",  "tay_thanos",          "tay_groot",       "tay_captain_america", "tay_black_panther",
      "tay_vision",     "tay_antman",          "tay_rocket_raccoon", "tay_hellboy",     "tay_war_machine",
      "tay_meo"};
  int v = static_cast<int>(type);
  // A value outside the table, such as -1, falls back to the first name.
  return v >= 0 && v < kHandTypeCount ? names[static_cast<size_t>(v)] : "anim";
}

void HandController::ChangHandType() {
  if (auto* r = render.get()) r->picture = SkinCatalogue::GetSpriteHandTypeNormal(GameManager::handType);
  if (auto* a = inpact.get()) a->AnimationState().SetAnimation(0, GetAnimationName(GameManager::handType), true);
}

void HandController::Start() {
  rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  isMove = false;
  if (Node* n = currentNode.get()) n->ShowRender(false);
  PlaceDragPointOnHand();
  ChangHandType();
}

void HandController::FixedUpdate() {
  Node* node = currentNode.get();
  // A resting hand is put back on its node in the physics step, so it follows a node that moves.
  // Once the body is no longer kinematic, physics alone carries it.
  if (IsKinematic() && node && PlayFlags::PlayingNotEnding() && !isMove) {
    engine::Vec2 p = Planar(node);
    transform().SetPosition({p.x, p.y, 0});
  }
  if (!isMove) PlaceDragPointOnHand();
}

void HandController::PlaceDragPointOnHand() {
  if (auto* point = pointMove.get()) {
    engine::Vec2 h = Planar(this);
    point->transform().SetPosition({h.x, h.y, 0});
  }
}

void HandController::SetLook(const std::string& picture, float scale) {
  engine::SpriteRenderer* r = render.get();
  if (!r) return;
  r->picture = picture;
  // The sign of x mirrors the hand and survives every change of size.
  float sx = r->transform().localScale().x < 0 ? -scale : scale;
  // A mirrored hand with x at -1, pressed at 1.2, becomes (-1.2, 1.2, 1.2).
  r->transform().SetLocalScale({sx, scale, scale});
}

void HandController::MouseDown(engine::Vec2 /*pos*/) {
  // A travelling hand refuses the grab; otherwise the drag and the tween would both write its
  // position.
  if (!PlayFlags::HandsFree() || isTravelling) return;
  PlaceDragPointOnHand();
  isMove = true;
  if (HandListener* l = level.get()) l->StartMove(this);
  SetLook(SkinCatalogue::GetSpriteHandTypeActive(GameManager::handType), kPressedScale);
  HandListener* board = level.get();
  PlayerController* player = board ? board->Character() : gameObject()->GetComponentInParent<PlayerController>();
  // The opposite hand becomes the centre of the reach limit. Without a player it stays null, and
  // MouseDrag then applies no limit.
  handStart = player ? (HandMode == ::HandMode::Right ? player->leftHand : player->rightHand) : nullptr;
  if (HandController* other = handStart.get()) rayHandOrigin = Planar(other);
}

void HandController::MouseDrag(engine::Vec2 pos) {
  if (!isMove || isTravelling || !PlayFlags::HandsFree()) return;
  if (HandController* other = handStart.get()) {
    // The centre is read again at each step, so it follows the other hand. With that hand at (0,
    // 0) and armLength 7.5, a finger at (9, 12) is 15 away and is pulled in to (4.5, 6).
    engine::Vec2 o = Planar(other);
    rayHandOrigin = o;
    engine::Vec2 d = pos - o;
    if (d.SqrLength() > armLength * armLength) pos = o + d.Normalized() * armLength;
  }
  // A frame of 0.02 s allows 2 units.
  float step = world().time().deltaTime * kFollowSpeed;
  engine::Vec2 p = pos;  // without a drag point the hand heads for the finger itself
  if (engine::GameObject* point = pointMove.get()) {
    // Read before the push below, so the hand heads for where the point was and trails behind it.
    p = Planar(point);
    engine::Vec2 next = engine::Vec2::MoveTowards(p, pos, step);
    if (auto* rb = point->GetComponent<engine::Rigidbody2D>()) {
      rb->MovePosition(next);
    } else {
      point->transform().SetPosition({next.x, next.y, 0});
    }
  }
  engine::Vec2 h = engine::Vec2::MoveTowards(Planar(this), p, step);
  transform().SetPosition({h.x, h.y, 0});
  if (HandListener* l = level.get()) l->OnMove();
}

void HandController::MouseUp(engine::Vec2 /*pos*/) {
  // The normal look returns even when play has ended, so a released hand does not stay enlarged.
  // isMove remains set here until SwithNode or Refresh completes.
  SetLook(SkinCatalogue::GetSpriteHandTypeNormal(GameManager::handType), 1);
  if (!PlayFlags::PlayingNotEnding()) return;
  if (HandListener* l = level.get()) l->StopMove();
}

void HandController::MoveTarget(engine::Vec2 target, float time, std::function<void()> callback) {
  game::Tweens()
      .Move(gameObject(), {target.x, target.y, 0}, time)
      .SetEase(engine::Ease::Flash)
      .OnComplete([callback = std::move(callback)] {
        if (callback) callback();
      });
}

void HandController::SwithNode(Node* node, std::function<void()> callback) {
  if (!node) return;
  SoundManager::PlayEffect("sfx_nam_vao_neo");
  // The old node is freed at departure, while the new one is marked as held only on landing.
  if (Node* old = currentNode.get()) old->hasHand = false;
  currentNode = node;
  isTravelling = true;
  // The hand may be gone when the tween ends, so the callback keeps a handle and checks it.
  engine::Handle<HandController> self = this;
  MoveTarget(Planar(node), kTravelTime, [self, callback = std::move(callback)] {
    HandController* hand = self.get();
    if (!hand) return;
    if (Node* n = hand->currentNode.get()) n->hasHand = true;
    hand->isMove = false;
    hand->isTravelling = false;
    // Runs after the node is marked and both flags are cleared, so the callback sees a hand that
    // has landed.
    if (callback) callback();
    hand->Highlight();
    hand->SetLook(SkinCatalogue::GetSpriteHandTypeNormal(GameManager::handType), 1);
  });
}

void HandController::Highlight() {
  engine::SkeletonAnimation* s = skeleton.get();
  if (!s) return;
  s->gameObject()->SetActive(true);
  engine::TrackEntry* entry = s->AnimationState().SetAnimation(0, "anim", false);
  if (!entry) {
    // Nothing to play (the name was logged): the highlight must not stay on screen.
    s->gameObject()->SetActive(false);
    return;
  }
  engine::Handle<engine::SkeletonAnimation> h = s;
  entry->onComplete = [h](engine::TrackEntry& e) {
    e.onComplete = nullptr;
    if (auto* sk = h.get()) sk->gameObject()->SetActive(false);
  };
}

void HandController::SetRigidbodyKinematic(bool enable, float gravityScale) {
  // The look changes even when no body is found.
  SetLook(SkinCatalogue::GetSpriteItemHandType(GameManager::handType), 1);
  engine::Rigidbody2D* rb = rigidbody ? rigidbody.get() : gameObject()->GetComponent<engine::Rigidbody2D>();
  if (!rb) return;
  rb->SetIsKinematic(enable);
  rb->SetGravityScale(gravityScale);
}

void HandController::InPact() {
  // Only the renderer is switched off, so the sprite's object stays active; the effect is toggled
  // as a whole object.
  if (auto* r = render.get()) r->SetEnabled(false);
  if (auto* a = inpact.get()) a->gameObject()->SetActive(true);
}

void HandController::UnInPact() {
  if (auto* r = render.get()) r->SetEnabled(true);
  if (auto* a = inpact.get()) a->gameObject()->SetActive(false);
}

void HandController::Refresh() {
  Node* node = currentNode.get();
  if (!node) return;
  engine::Handle<HandController> self = this;
  // isMove is cleared only on arrival. After a drag this keeps FixedUpdate from snapping the hand
  // to the node before the tween gets it there.
  MoveTarget(Planar(node), kRefreshTime, [self] {
    if (auto* hand = self.get()) hand->isMove = false;
  });
}
