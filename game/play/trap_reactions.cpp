// The level controller's side of a trap: the dispatch to the trap's own attack at contact, and the
// character's side of the loss by the trap's kind. Every delay runs on real time, owned by the
// controller, so a replay or the next level (which kill every delayed call) cancels what is left.
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/element_bases.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

namespace {
template <class F>
void After(engine::Handle<GameController> self, float delay, F fn) {
  game::Tweens().DelayedCall(self, delay, std::move(fn), true);
}

std::string FallFace(engine::Random& random) {
  return PlayerController::kHeadFallPrefix + std::to_string(random.Range(1, PlayerController::kHeadFalls + 1));
}

void PlayHead(GameController* gc, const std::string& name) {
  if (PlayerController* p = gc->Player()) p->PlayHead(name, false);
}
}  // namespace

void GameController::ActiveTrap(Trap* trap) {
  if (trap) trap->ActiveTrap();
}

void GameController::DoActionTrap(bool isActiveFeture) {
  Level* lv = level.get();
  if (lv) lv->HideAllNode();
  if (isActiveFeture && lv)
    for (auto& h : lv->endingFeatures)
      if (Feature* f = h.get()) f->Deactivate();
  SoundManager::PlayEffect("sfx_fail_sound");
}

void GameController::TrapHandler(Trap* trap) {
  // A trap gone before the revive answer still loses the level: as the plain spikes would.
  const TrapType type = trap ? trap->trapType : TrapType::Normal;
  switch (type) {
    case TrapType::Teacher:
    case TrapType::Father:
    case TrapType::Sercurity:
    case TrapType::Police:
    case TrapType::View:
    case TrapType::Police2:
    case TrapType::Native:
      TrapCaught();
      break;
    case TrapType::Boom:
      TrapBoom();
      break;
    case TrapType::Eggs:
      TrapEggs();
      break;
    case TrapType::Normal2:
      TrapFall(false);  // the ending features keep their state
      break;
    case TrapType::Normal:
    case TrapType::Spider:
    case TrapType::Springs:
    case TrapType::SawBlade:
    case TrapType::Fire:
    case TrapType::Lazer:
    case TrapType::Hive:
    case TrapType::Boxing:
      TrapFall(true);
      break;
    default:
      break;  // no kind of ours
  }
}

bool GameController::BothHandsHolding() {
  PlayerController* p = Player();
  HandController* l = p ? p->leftHand.get() : nullptr;
  HandController* r = p ? p->rightHand.get() : nullptr;
  return l && r && l->IsKinematic() && r->IsKinematic();
}

void GameController::TrapFall(bool isActiveFeture) {
  engine::Handle<GameController> self = this;
  auto end = [self] { self->OnEndGame(false); };
  if (!BothHandsHolding()) {
    After(self, 0.5f, [self, isActiveFeture] { self->DoActionTrap(isActiveFeture); });
    After(self, 1.0f, end);
    return;
  }
  Player()->SetKimanticAll(false, 5);
  SetMoving(false);
  const std::string face = FallFace(world().random());
  After(self, 1.0f, [self, isActiveFeture, face] {
    self->DoActionTrap(isActiveFeture);
    PlayHead(self.get(), face);
  });
  After(self, 1.5f, end);
}

void GameController::TrapCaught() {
  // The trap holds the character's whole pose: the hands stay on their nodes.
  SetMoving(false);
  engine::Handle<GameController> self = this;
  After(self, 0.1f, [self] {
    self->DoActionTrap(true);
    After(self, 1.5f, [self] { self->OnEndGame(false); });
  });
}

void GameController::TrapBoom() {
  engine::Handle<GameController> self = this;
  if (!BothHandsHolding()) {
    PlayHead(this, "z-lose3");
    After(self, 0.5f, [self] { self->DoActionTrap(true); });
    After(self, 1.0f, [self] { self->OnEndGame(false); });
    return;
  }
  Player()->SetKimanticAll(false, 5);
  SetMoving(false);
  After(self, 0.5f, [self] {
    self->DoActionTrap(true);
    PlayHead(self.get(), "z-lose3");
  });
  After(self, 1.5f, [self] { self->OnEndGame(false); });
}

void GameController::TrapEggs() {
  engine::Handle<GameController> self = this;
  if (!BothHandsHolding()) {
    After(self, 0.5f, [self] { self->DoActionTrap(true); });
    After(self, 1.0f, [self] { self->OnEndGame(false); });
    return;
  }
  Player()->SetKimanticAll(false, 5);
  SetMoving(false);
  PlayHead(this, "z-lose" + std::to_string(world().random().Range(1, 3)));
  const std::string face = FallFace(world().random());
  After(self, 0.5f, [self, face] {
    self->DoActionTrap(true);
    PlayHead(self.get(), face);
  });
  After(self, 1.5f, [self] { self->OnEndGame(false); });
}
