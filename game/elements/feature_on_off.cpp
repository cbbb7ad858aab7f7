/*
 * Flips an object's visibility on each accepted hand contact. Swith changes isOpen, and ShowState
 * derives the lever and the target from it, so the two always change together.
 */
#include "game/elements/feature_on_off.h"

#include "engine/core/game_object.h"
#include "game/board/play_flags.h"
#include "game/elements/feature_support.h"
#include "game/support/sound_manager.h"

void FeatureOnOff::Awake() {
  Feature::Awake();
  featureType = FeatureType::Swith;
  isOpen = false;
  ShowState();
}

void FeatureOnOff::OnTriggerEnter2D(engine::Collider2D* other) {
  if (isActivated && PlayFlags::PlayingNotEnding() && feature_support::IsHand(other)) Swith();
}

void FeatureOnOff::Swith() {
  isOpen = !isOpen;
  SoundManager::PlayEffect("sfx_cong_tac");
  ShowState();
  feature_support::TraceActed(*this, kKind, isOpen ? "switch_open" : "switch_close");
}

// Changes only the lever's look: isOpen and the target stay as the last throw left them.
void FeatureOnOff::ActiveFeature() {
  isActivated = false;
  feature_support::Show(render.get(), false);
  feature_support::Show(renderOpen.get(), true);
}

void FeatureOnOff::ShowState() {
  feature_support::Show(render.get(), !isOpen);
  feature_support::Show(renderOpen.get(), isOpen);
  feature_support::Show(target.get(), !isOpen);
}
