/*
 * Switches each guard between idle, catch and win animations, with props and the character's pose
 * changed to match. Awake arms a guard in its idle look; contact or a stand-down clears the flag
 * first and then moves to one of the other two looks.
 */
#include "game/elements/trap_guards.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/support/planar.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

namespace {
constexpr const char* kCaughtPose = "z-02-1-lose";

void SetActive(const engine::Handle<engine::GameObject>& h, bool value) {
  if (auto* go = h.get()) go->SetActive(value);
}
}  // namespace

// The board has two looks and the dog three, the win dog being what is left when neither dog flag
// is set: (false, false, false) shows pagewin and dogwin.
void TrapSercurity::ShowProps(bool page_be, bool dog_be, bool dog_lose) {
  SetActive(pagebe, page_be);
  SetActive(pagewin, !page_be);
  SetActive(dogbe, dog_be);
  SetActive(doglose, dog_lose);
  SetActive(dogwin, !dog_be && !dog_lose);
}

void TrapSercurity::Awake() {
  isActivated = true;
  trapType = TrapType::Sercurity;
  SetTimeScale(1);
  PlayLoop(animBe);
  ShowProps(true, true, false);
}

void TrapSercurity::ActiveTrap() {
  isActivated = false;
  SetTimeScale(1);
  // The idle look holds for another 0.1 s. After drops the call if the trap is destroyed first, so
  // the captured pointer is not used late.
  After(0.1f, [this] {
    PlayLoop(animLose);
    PoseCharacter(Beside({1.6f, 0.7f}), kCaughtPose);
    SoundManager::PlayEffect("sfx_lose_lvl9");
    ShowProps(false, false, true);
  });
}

void TrapSercurity::Deactivate() {
  isActivated = false;
  SetTimeScale(1);
  PlayLoop(animWin);
  ShowProps(false, false, false);
}

void TrapPolice::HideHat() {
  if (auto* h = hat.get()) h->gameObject()->SetActive(false);
}

void TrapPolice::Awake() {
  isActivated = true;
  trapType = TrapType::Police;
  PlayLoop(animBe);
  HideHat();
}

void TrapPolice::ActiveTrap() {
  isActivated = false;
  PoseCharacter(Beside({1.2f, 0.7f}), kCaughtPose);
  PlayLoop(animLose);
  HideHat();
}

void TrapPolice::Deactivate() {
  isActivated = false;
  PlayLoop(animWin);
  Utils::FadeSpriteRenderer(hat.get(), 0.2f, true);
}

void TrapPolice2::Awake() {
  isActivated = true;
  trapType = TrapType::Police2;
  PlayLoop(animBe);
}

void TrapPolice2::ActiveTrap() {
  isActivated = false;
  // With no posLose the character is left unposed, yet the catch and its sound still play.
  if (auto* p = posLose.get()) PoseCharacter(Planar(p), playerAnimation);
  PlayLoop(animLose);
  SoundManager::PlayEffect("sfx_lose_lvl108");
}

void TrapPolice2::Deactivate() {
  isActivated = false;
  PlayLoop(animWin);
  // The officer and his car are one scene under the trap's parent: the whole scene goes.
  engine::Transform* parent = transform().parent();
  (parent ? parent->gameObject() : gameObject())->SetActive(false);
}
