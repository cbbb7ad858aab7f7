/*
 * Throws a lever on a hand's touch and tweens a barrier to the matching point. Swith uses isMove
 * as its lock: it is set on a throw and released when the tween completes, unless isOneTurn keeps
 * it set.
 */
#include "game/elements/feature_swith.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/board/play_flags.h"
#include "game/elements/feature_support.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

void FeatureSwith::Awake() {
  Feature::Awake();
  featureType = FeatureType::Swith;
  isMove = false;
  isOpen = false;
  ShowLever();
  // Puts the barrier at its closed point, to match isOpen being false.
  if (auto* bar = thanhChan.get(); bar && point0) {
    engine::Vec3 p = point0->transform().position();
    bar->transform().SetPosition({p.x, p.y, 0});
  }
}

void FeatureSwith::OnTriggerEnter2D(engine::Collider2D* other) {
  if (isActivated && PlayFlags::PlayingNotEnding() && feature_support::IsHand(other)) Swith();
}

void FeatureSwith::Swith() {
  if (isMove) return;
  isMove = true;
  SoundManager::PlayEffect("sfx_cong_tac");
  // Chosen before isOpen flips: the first throw finds it false and heads for point1, the next one
  // for point0.
  engine::GameObject* to = isOpen ? point0.get() : point1.get();
  isOpen = !isOpen;
  ShowLever();
  feature_support::TraceActed(*this, kKind, isOpen ? "switch_open" : "switch_close");
  engine::GameObject* bar = thanhChan.get();
  if (!bar || !to) {
    if (!isOneTurn) isMove = false;  // nothing to wait for
    return;
  }
  engine::Vec3 p = to->transform().position();
  engine::Handle<FeatureSwith> self = this;
  game::Tweens().Move(bar, {p.x, p.y, 0}, kMoveSeconds).OnComplete([self] {
    // The handle is tested because the switch may be destroyed during the move.
    if (self && !self->isOneTurn) self->isMove = false;
  });
}

// Only the lever's look changes; isOpen and the barrier are left alone.
void FeatureSwith::ActiveFeature() {
  isActivated = false;
  feature_support::Show(render.get(), false);
  feature_support::Show(renderOpen.get(), true);
}

void FeatureSwith::ShowLever() {
  feature_support::Show(render.get(), !isOpen);
  feature_support::Show(renderOpen.get(), isOpen);
}
