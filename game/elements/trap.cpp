/*
 * Carries a trap from contact to the level's outcome. A touch by the character during play disarms
 * the trap, raises the shared IsEnding flag and lets the host and player react; timed calls then
 * pause the trap and either hand the loss to the host or offer a revive. The answer goes through
 * AnswerRevive, which reports the loss, or breaks the trap, lowers IsEnding and restores the
 * character. A stone takes a shorter path that leaves IsEnding alone.
 */
#include "game/elements/trap.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tweens.h"
#include "game/board/node.h"
#include "game/board/play_flags.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/level_host.h"
#include "game/state/views.h"
#include "game/support/effects.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

namespace {
constexpr const char* kTrapTypeNames[kTrapTypeCount] = {
    "Normal", "Teacher", "Spider",  "Father",  "Sercurity", "Police",  "Springs", "SawBlade", "Fire",
    "Lazer",  "Boom",    "Normal2", "Eggs",    "View",      "Police2", "Native",  "Hive",     "Boxing"};

constexpr float kPauseDelay = 0.1f;
constexpr float kLossDelay = 0.25f;
constexpr float kLossDelayNoInpact = 0.2f;
constexpr float kReviveDelay = 1.0f;
constexpr float kRevivedArmLength = 15;

bool IsFinish(const HandController* h) {
  const Node* n = h ? h->currentNode.get() : nullptr;
  return n && n->nodeType == NodeType::Finish;
}

// A revive is offered unless the character already holds both finish nodes or a hand has let go:
// either way the level is decided and coming back would change nothing.
bool ReviveAllowed(const PlayerController* player) {
  if (!player) return false;
  const HandController* l = player->leftHand.get();
  const HandController* r = player->rightHand.get();
  if (IsFinish(l) && IsFinish(r)) return false;
  // A missing hand blocks nothing, and a hand that is no longer kinematic counts as let go. With
  // the left hand on a finish node, the right on an ordinary one and both kinematic, the result is
  // true.
  return !(l && !l->IsKinematic()) && !(r && !r->IsKinematic());
}

}  // namespace

const char* TrapTypeName(TrapType type) {
  const int i = static_cast<int>(type);
  // The enum can hold a number outside the table, which Awake only logs, so the bounds are tested
  // before the lookup: -1 gives "Unknown".
  return i >= 0 && i < kTrapTypeCount ? kTrapTypeNames[i] : "Unknown";
}

void Trap::Awake() {
  isActivated = true;
  // The level controller has no reaction for such a trap: a loss to it would never end the level.
  const int type = static_cast<int>(trapType);
  if (type < 0 || type >= kTrapTypeCount)
    engine::log::Error(gameObject()->Path() + ": trapType " + std::to_string(type) + " is no trap kind (0 to " +
                       std::to_string(kTrapTypeCount - 1) + ")");
}
void Trap::ActiveTrap() { isActivated = false; }
void Trap::Deactivate() { isActivated = false; }
void Trap::Pause(bool) {}
void Trap::ActionStone() { isActivated = false; }

void Trap::After(float delay, engine::TweenCallback fn) {
  game::Tweens().DelayedCall(engine::Handle<Trap>(this), delay, std::move(fn), true);
}

engine::Vec2 Trap::Beside(engine::Vec2 offset) const { return Planar(this) + offset; }

void Trap::PoseCharacter(engine::Vec2 point, const std::string& animation) {
  LevelHost* host = LevelHost::Current();
  if (PlayerController* p = host ? host->Player() : nullptr) p->DoloseTrap(point, animation, true, false);
}

void Trap::TraceTrap(const char* what) {
  engine::TraceLine(world().trace(), "trap").Str("kind", TrapTypeName(trapType)).Str("what", what);
}

void Trap::Broken() {
  // Disarming and tracing come before the early return, so a trap that is already hidden or being
  // destroyed still gets both.
  Deactivate();
  TraceTrap("broken");
  engine::GameObject* go = gameObject();
  // An egg hides itself when it springs: nothing is left to burst or fade.
  if (go->pendingDestroy() || !go->activeInHierarchy()) return;
  LevelHost* host = LevelHost::Current();
  PlayEffect(host ? host->LevelObject() : nullptr, "Effects/FxBroken", transform().position());
  engine::Handle<engine::GameObject> self = go;
  game::Tweens().DelayedCall(self, 0.2f, [self] { Utils::FadeHide(self.get(), 0.2f); }, true);
}

void Trap::OnTriggerEnter2D(engine::Collider2D* other) {
  PlayFlags* flags = PlayFlags::Current();
  if (!flags || !flags->IsPlaying || flags->IsEnding || !isActivated || !other) return;
  const std::string& tag = other->gameObject()->tag();
  const bool byLimb = tag == "Hand" || tag == "Arm";
  if (!byLimb && tag != "Player") {
    if (tag == "Stone") {
      TraceTrap("stone");
      ActionStone();
    }
    return;
  }

  isActivated = false;
  // Raised before the host and player are called: from here the guard above turns away contacts at
  // every trap using this handler, not just this one, until a revive lowers the flag.
  flags->IsEnding = true;
  TraceTrap("sprung");
  LevelHost* host = LevelHost::Current();
  if (host) host->ActiveTrap(this);
  PlayerController* player = host ? host->Player() : nullptr;
  // Decided once, before the hit reactions and delays below, so what they do to the hands cannot
  // change which path is taken.
  const bool revive = ReviveAllowed(player);
  if (host) host->SetMoving(false);
  const engine::Vec2 contact = other->ClosestPoint(Planar(this));

  engine::Handle<Trap> self = this;
  // The pause comes first on either path: 0.1 s, against 0.2 or 0.25 s for the loss and 1 s for
  // the revive offer.
  After(kPauseDelay, [self] { self->Pause(true); });

  // A revive takes the mark off the dragged hand whenever a hand or arm took the hit.
  limbHit_ = !ignoreInpact && byLimb;
  if (!ignoreInpact && player) {
    // A non-null player implies a non-null host, so `host` needs no check of its own here.
    if (HandController* moving = host->CurrentHandMove(); byLimb && moving) player->InPact(moving);
    const std::string n = std::to_string(world().random().Range(1, 3));
    player->HeadBe();
    if (trapType == TrapType::Boom) {
      player->PlayHead("z-lose3", false);
    } else {
      player->PlayHead("z-lose" + n, true);
    }
    SoundManager::PlayEffect("sfx_dau_khi_cham_gai_" + n);
  }
  if (host) host->ShowInpact(contact);

  if (!revive) {
    After(ignoreInpact ? kLossDelayNoInpact : kLossDelay, [self] { self->HandOver(); });
    return;
  }
  After(kReviveDelay, [self] {
    self->TraceTrap("revive_offered");
    Views* views = Views::Current();
    if (!views) {  // no popup to ask: the offer counts as declined
      self->HandOver();
      return;
    }
    // Copied out because the trap may be gone by the time the popup answers.
    const bool limbHit = self->limbHit_;
    views->OpenRevive([self, limbHit](bool revived) { AnswerRevive(self, limbHit, revived); });
  });
}

void Trap::HandOver() {
  TraceTrap("lost");
  if (LevelHost* host = LevelHost::Current()) host->TrapHandler(this);
}

void Trap::OnReviveAnswer(bool revived) { AnswerRevive(this, limbHit_, revived); }

// Works from a handle and a copied flag rather than members, so an answer still counts after the
// trap is destroyed: a decline ends the level, and a revive skips only the trap's own trace and
// breaking.
void Trap::AnswerRevive(engine::Handle<Trap> trap, bool limbHit, bool revived) {
  LevelHost* host = LevelHost::Current();
  if (!revived) {
    if (Trap* t = trap.get()) {
      t->HandOver();
    } else if (host) {
      host->TrapHandler(nullptr);  // the trap is gone; the loss still has to end the level
    }
    return;
  }
  if (Trap* t = trap.get()) {
    t->TraceTrap("revived");
    t->Broken();
  }
  if (PlayFlags* flags = PlayFlags::Current()) flags->IsEnding = false;
  PlayerController* player = host ? host->Player() : nullptr;
  if (!player) return;
  player->ChangeArmLength(kRevivedArmLength);
  HandController* moving = host->CurrentHandMove();
  if (moving) moving->SwithNode(moving->currentNode.get(), nullptr);
  player->PlayHead("z-01-be", true);
  player->FadeShow();
  // `limbHit` is false for a body hit or a trap with `ignoreInpact`; neither put a mark on the
  // hand, so none is taken off.
  if (limbHit && moving) player->UnInPact(moving);
}
