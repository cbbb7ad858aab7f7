// How a level is decided: the win check once both hands hold finish nodes, the outcome from where
// the body ends up, the board clearing, the lightning skill and the gift offer.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/element_bases.h"
#include "game/elements/hand_tutorial.h"
#include "game/elements/item_fly.h"
#include "game/state/views.h"
#include "game/elements/item_star_group.h"
#include "game/support/effects.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

namespace {
// Looks the controller up when the delay fires, not when it is scheduled; without one the result
// is dropped.
void EndGame(bool win) {
  if (auto* gc = GameController::Get()) gc->OnEndGame(win);
}
}  // namespace

void Level::Start() {
  // The gift offer on levels 3, 8, 13, ... when the level starts fresh (not after a loss).
  auto* gc = GameController::Get();
  if (gc && gc->countLose == 0 && (GameManager::CurrentLevel + 2) % 5 == 0) {
    if (auto* v = Views::Current()) v->OpenGift();
  }
}

// Each hand must hold a Finish node and the two node ids must differ, so both hands on one finish
// node do not count. The decision then waits 0.5 s, asks the player for the hand delay, and waits
// GetWaitTime more before CheckWin2 judges where the body is.
void Level::CheckWin() {
  auto* gc = GameController::Get();
  PlayerController* p = player.get();
  if (!gc || gc->IsEnding || !p || !p->leftHand || !p->rightHand) return;
  Node* l = p->leftHand->currentNode.get();
  Node* r = p->rightHand->currentNode.get();
  if (!l || !r || l->nodeType != NodeType::Finish || r->nodeType != NodeType::Finish || l->nodeId == r->nodeId)
    return;
  // Taken before the waits begin: play::HandsFree tests this same lock before a drag may start or
  // continue.
  gc->IsLockHande.LockBoard();
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, 0.5f, [self] {
    if (auto* pl = self->player.get()) pl->SetKimanticHandDelay(nullptr, 2.2f);
    game::Tweens().DelayedCall(self, self->GetWaitTime(), [self] { self->CheckWin2(false); });
  });
}

// The nodes are cleared even if the ending flag then stops the call. Past that check IsEnding is
// set at once, so while it stays set a second call cannot schedule a second outcome. iswin
// replaces only the position test: an item still activated loses the level either way.
void Level::CheckWin2(bool iswin) {
  HideAllNode();
  auto* gc = GameController::Get();
  if (!gc || gc->IsEnding) return;
  gc->IsEnding = true;
  PlayerController* p = player.get();
  engine::Handle<Level> self = this;
  if ((p && p->hasWin(finishPos.xy())) || iswin) {
    // The first activated item in list order picks the kind of loss: with an activated StarGroup
    // at index 0 and another activated kind at index 1, StarLose runs and ItemLose does not.
    Items* missing = nullptr;
    for (auto& h : items)
      if (Items* it = h.get(); it && it->isActivated) {
        missing = it;
        break;
      }
    if (!missing) {
      game::Tweens().DelayedCall(self, 0.1f, [self] { self->Win(); });
    } else if (missing->itemsType == ItemsType::StarGroup) {
      auto* stars = dynamic_cast<ItemStarGroup*>(missing);
      // If the cast fails the reasons are empty, and StarLose still runs.
      auto reasons = stars ? stars->LoseReason() : std::vector<int>{};
      game::Tweens().DelayedCall(self, 0.1f, [self, reasons] { self->StarLose(reasons); });
    } else {
      game::Tweens().DelayedCall(self, 0.1f, [self] { self->ItemLose(); });
    }
  } else {
    IsMoving = false;
    game::Tweens().DelayedCall(self, 0.2f, [self] { self->FallLose(); });
  }
}

void Level::Win() {
  for (auto& f : endingFeatures)
    if (auto* x = f.get()) x->ActiveFeature();
  for (auto& t : traps)
    if (auto* x = t.get()) x->Deactivate();
  SoundManager::PlayEffect(sound_Win);
  engine::Handle<Level> self = this;
  // This delay and the 1.5 s one below start together, so the time to the result includes
  // timeDelayWin: at the default 0.001 the pose gets nearly all of it.
  game::Tweens().DelayedCall(self, timeDelayWin, [self] {
    if (auto* p = self->player.get()) p->DoWin(self->winPos.xy(), self->anim_Win, self->loop_Win, self->flip_Win);
  });
  game::Tweens().DelayedCall(self, 1.5f, [] { EndGame(true); });
}

void Level::ItemLose() {
  if (auto* p = player.get()) p->DoLose(losePos.xy(), anim_Lose, loop_Lose, flip_Lose);
  for (auto& f : endingFeatures)
    if (auto* x = f.get()) x->Deactivate();
  SoundManager::PlayEffect(sound_Lose);
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, 1.5f, [] { EndGame(false); });
}

void Level::StarLose(const std::vector<int>& reasons) {
  for (auto& f : endingFeatures)
    if (auto* x = f.get()) x->Deactivate();
  // A separate pass, so every feature is deactivated before the first one reacts to the reasons.
  for (auto& f : endingFeatures)
    if (auto* x = f.get()) x->ActionLoseType(reasons);
  SoundManager::PlayEffect(sound_Lose);
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, timeDelayLose, [self] {
    if (auto* p = self->player.get())
      p->DoLose(self->losePos.xy(), self->anim_Lose, self->loop_Lose, self->flip_Lose);
  });
  game::Tweens().DelayedCall(self, 1.5f, [] { EndGame(false); });
}

// The second losing spot is tried first and needs both hasLose2 and the body at losePos2.
// Otherwise the features are deactivated, except on level 6, where they keep their state and only
// the sound and the result follow.
void Level::FallLose() {
  PlayerController* p = player.get();
  if (hasLose2 && p && p->hasWin(losePos2.xy())) {
    p->DoLose(losePos2.xy(), GetAnimnationLose2(GameManager::CurrentLevel), true, false);
    for (auto& f : endingFeatures)
      if (auto* x = f.get()) x->ActionLose2();
  } else if (GameManager::CurrentLevel != 6) {
    for (auto& f : endingFeatures)
      if (auto* x = f.get()) x->Deactivate();
  }
  SoundManager::PlayEffect("sfx_fail_sound");
  engine::Handle<Level> self = this;
  game::Tweens().DelayedCall(self, 1.0f, [] { EndGame(false); });
}

// Pads the level to two digits: 7 gives "z-07-1-lose2" and 12 gives "z-12-1-lose2". A level above
// TotalLevel falls back to "z-02-1-lose2".
std::string Level::GetAnimnationLose2(int level) {
  int number = level;
  std::string prefix = level < 10 ? "z-0" : "z-";
  if (level > LocalStore::TotalLevel) {
    number = 2;
    prefix = "z-0";
  }
  return prefix + std::to_string(number) + "-1-lose2";
}

// GameController::DoActionTrap calls this too, so a loss to a trap clears the board the same way.
void Level::HideAllNode() {
  auto* gc = GameController::Get();
  if (gc && gc->isHint)
    if (auto* ht = handTutorial.get()) ht->StopHint();
  for (auto& h : listNodes)
    if (Node* n = h.get()) n->FadeOut(1);
  if (gc)
    if (auto* fly = gc->itemfly.get()) fly->Hide();
  if (auto* sp = spItems.get()) sp->gameObject()->SetActive(false);
  for (auto& h : listHide)
    if (auto* go = h.get()) Utils::FadeHide(go, 1);
}

void Level::DoLightning() {
  auto strike = [this](const std::vector<engine::Handle<engine::GameObject>>& list, const char* effect) {
    for (auto& h : list) {
      engine::GameObject* go = h.get();
      if (!go) continue;
      PlayEffect(gameObject(), effect, go->transform().position());
      engine::Handle<engine::GameObject> target = go;
      // Owned by the struck object, not by the level, and delayed so the effect starts 0.2 s
      // before the object fades.
      game::Tweens().DelayedCall(target, 0.2f, [target] { Utils::FadeHide(target.get(), 0.2f); }, true);
    }
  };
  strike(listBroken, "Effects/FxBroken");
  strike(listLightning, "Effects/FxLightning");
}
