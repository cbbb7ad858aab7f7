#include "game/play/level.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/element_bases.h"
#include "game/elements/hand_tutorial.h"
#include "game/play/game_controller.h"
#include "game/board/node.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

namespace {
constexpr float kDropReach = 1.2f;       // a node closer than this to the moving hand can be taken
constexpr float kOtherHandSlack = 0.8f;  // ... if the other hand reaches it within armLength + this
constexpr float kBackHome = 1.5f;        // nothing chosen: the hand goes back if this close to its node
constexpr float kDropGravity = 2.2f;



HandController* OtherHand(PlayerController* p, HandController* hand) {
  return hand->HandMode == HandMode::Left ? p->rightHand.get() : p->leftHand.get();
}
}  // namespace

void Level::Init() {
  if (auto* sp = spItems.get()) sp->gameObject()->SetActive(false);
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, 0.03f, [self] {
    auto* sp = self->spItems.get();
    auto* gc = GameController::Get();
    if (!sp || !gc) return;
    sp->transform().SetPosition({gc->ItemPos.x, gc->ItemPos.y, 0});
    Utils::FadeSpriteRenderer(sp, 1, true);
  }, true);
  for (size_t i = 0; i < items.size(); ++i)
    if (auto* it = items[i].get()) it->Id = static_cast<int>(i);
  for (size_t i = 0; i < listNodes.size(); ++i)
    if (auto* n = listNodes[i].get()) n->SetID(static_cast<int>(i));
  IsMoving = false;
  nTutorial = 0;
}

PlayerController* Level::Character() const { return player.get(); }

void Level::StartMove(HandController* hand) {
  CurrentHandMove = hand;
  IsMoving = true;
  if (Node* n = hand->currentNode.get()) {
    n->ShowRender(true);
    n->hasHand = false;
  }
  SoundManager::PlayEffect("sfx_tay_co_gian");
}

void Level::FocusOnly(Node* keep) {
  for (auto& h : listNodes)
    if (Node* n = h.get(); n && n != keep) n->Focus(false);
  if (keep) keep->Focus(true);
}

void Level::ShowMax(int state) {
  PlayerController* p = player.get();
  auto want = static_cast<FolowState>(state);
  if (p->folowState == want) return;
  p->folowState = want;
  p->SetReadHand(true);
  p->HeadRing(true);
  if (want == FolowState::Max1) {
    p->PlayHead(PlayerController::kHeadStrain, true);
  } else {
    p->PlayHead(PlayerController::kHeadLimit, true);
    SoundManager::PlayEffect("sfx_keo_tay_dau_" + std::to_string(world().random().Range(1, 3)));
  }
}

void Level::OnMove() {
  HandController* moving = CurrentHandMove.get();
  PlayerController* p = player.get();
  if (!IsMoving || !moving || !p || !p->leftHand || !p->rightHand) return;
  Node* from = moving->currentNode.get();
  selectedNode = from ? GetSelectedNode(from->nodeId) : GetSelectedNode(-1);
  FocusOnly(selectedNode.get());
  float d = engine::Vec2::Distance(Planar(p->leftHand.get()), Planar(p->rightHand.get()));
  float L = p->leftHand->armLength;
  if (d < L - 1) {
    p->SetReadHand(false);
    p->HeadRing(false);
    p->HeadFolow(moving);
  } else if (d < L - 0.3f) {
    ShowMax(static_cast<int>(FolowState::Max1));
  } else {
    ShowMax(static_cast<int>(FolowState::Max2));
  }
}

Node* Level::GetSelectedNode(int nodeId) {
  HandController* moving = CurrentHandMove.get();
  PlayerController* p = player.get();
  if (!moving || !p) return nullptr;
  HandController* other = OtherHand(p, moving);
  float reach = p->leftHand ? p->leftHand->armLength : moving->armLength;
  float best = kDropReach;
  Node* chosen = nullptr;
  engine::Vec2 hm = Planar(moving);
  for (auto& h : listNodes) {
    Node* n = h.get();
    if (!n) continue;
    engine::Vec2 np = Planar(n);
    float d1 = engine::Vec2::Distance(np, hm);
    if (!(d1 < best)) continue;
    if (other && !(engine::Vec2::Distance(np, Planar(other)) < reach + kOtherHandSlack)) continue;
    // The other hand's node is never a target, even a start node whose `hasHand` is still false
    // because no hand has travelled to it yet.
    if (other && other->currentNode.get() == n) continue;
    if (n->hasHand && n->nodeId != nodeId) continue;
    chosen = n;
    best = d1;
  }
  if (!chosen) {
    Node* home = moving->currentNode.get();
    if (home && engine::Vec2::Distance(Planar(home), hm) < kBackHome) return home;
  }
  return chosen;
}

void Level::StopMove() {
  if (!IsMoving) return;
  IsMoving = false;
  PlayerController* p = player.get();
  if (p) {
    p->HeadBe();
    p->HeadRing(false);
    p->SetReadHand(false);
  }
  HandController* hand = CurrentHandMove.get();
  if (!hand) return;
  if (Node* target = selectedNode.get()) {
    auto* gc = GameController::Get();
    Node* cur = hand->currentNode.get();
    if (gc && gc->isHint && cur && cur->nodeId != target->nodeId) {
      if (auto* ht = handTutorial.get()) ht->StopHint();
      engine::Handle<Level> self = this;
      game::Tweens().DelayedCall(self, GameController::kHintDelay, [self] { self->DoHint(); }, true);
    }
    engine::Handle<Level> self = this;
    hand->SwithNode(target, [self] {
      if (self) self->CheckWin();
    });
    target->ShowRender(false);
    selectedNode.reset();
    FocusOnly(nullptr);
    return;
  }
  // Released over nothing: the character lets go.
  DropHand(hand);
}

void Level::DropHand(HandController* hand) {
  if (auto* gc = GameController::Get()) gc->IsLockHande.LockBoard();  // no hand can be picked any more
  if (auto* p = player.get()) p->SetKimanticHandDelay2(hand, kDropGravity);
  // The fall is watched for longer the further the body hangs from the finish height.
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, 0.2f, [self] {
    float w = self->GetWaitTime();
    game::Tweens().DelayedCall(self, w, [self] { self->CheckWin2(false); });
  });
}

void Level::CheckEnd() {
  PlayerController* p = player.get();
  if (p && p->HasFinishNode()) return;
  game::Tweens().DelayedCall(0.2f, [] {
    if (auto* gc = GameController::Get()) gc->OnEndGame(false);
  }, true);
}

void Level::StopAction() {
  for (auto& h : skeletons)
    if (auto* s = h.get()) s->timeScale = 0;
  for (auto& h : particles)
    if (auto* p = h.get()) p->Pause();
}

float Level::GetWaitTime() {
  PlayerController* p = player.get();
  float y = p ? p->GetBodyPos().y : finishPos.y;
  return std::abs(y - finishPos.y) / 10.0f + 0.5f;
}

void Level::FixedUpdate() {
  if (!IsMoving) StretchCheck();
}

void Level::StretchCheck() {
  PlayerController* p = player.get();
  if (!p || !p->leftHand || !p->rightHand) return;
  // Only while both hands hold on. Once torn off (or let go) the hands swing freely on the falling
  // figure: their distance says nothing about strain, and the strain faces and groan must not
  // come back during the fall.
  if (tornOff_ || !p->leftHand->IsKinematic() || !p->rightHand->IsKinematic()) return;
  float d = engine::Vec2::Distance(Planar(p->leftHand.get()), Planar(p->rightHand.get()));
  float L = p->rightHand->armLength;
  if (d <= L - 0.7f) {
    p->SetReadHand(false);
    p->HeadRing(false);
    p->HeadBe();
  } else if (d < L) {
    ShowMax(static_cast<int>(FolowState::Max1));
  } else if (d < L + 1) {
    ShowMax(static_cast<int>(FolowState::Max2));
  } else {
    // Torn off, once per level: repeating it every step would restart the falling face and
    // replay the fall sound fifty times a second while the body drops.
    tornOff_ = true;
    auto* gc = GameController::Get();
    if (gc) gc->IsEnding = true;
    p->PlayHead(PlayerController::kHeadFallPrefix +
                    std::to_string(world().random().Range(1, PlayerController::kHeadFalls + 1)),
                false);
    p->SetKimanticAll(false, 5);
    game::Tweens().DelayedCall(2.0f, [] {
      if (auto* c = GameController::Get()) c->OnEndGame(false);
    }, true);
  }
}

void Level::DoHint() {
  if (nTutorial < 0 || static_cast<size_t>(nTutorial) >= listLineHint.size()) return;
  HandTutorial* hand = handTutorial.get();
  if (!hand) return;
  if (hand->IsMove) return;
  hand->Hint(listLineHint[static_cast<size_t>(nTutorial)].get());
  ++nTutorial;
}
