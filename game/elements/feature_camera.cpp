/*
 * Sweeps a view trap back and forth between two angles until a hand or the level's outcome stops
 * it. Awake schedules the start, Update turns the view, and Swith ends the sweep through
 * Deactivate. Sweeping needs both isMove and isActivated.
 */
#include "game/elements/feature_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/board/play_flags.h"
#include "game/elements/feature_support.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

void FeatureCamera::Awake() {
  Feature::Awake();
  featureType = FeatureType::Swith;
  isMove = false;
  isUp = true;
  feature_support::Show(render.get(), true);
  feature_support::Show(renderOpen.get(), false);
  engine::Handle<FeatureCamera> self = this;
  // If the camera is deactivated before the delay ends, isMove still becomes true, but Update also
  // checks isActivated, so no sweep starts.
  game::Tweens().DelayedCall(self, delayStart, [self] { self->isMove = true; }, true);
}

float FeatureCamera::NormalizedAngle(float deg) {
  // fmod keeps the sign of deg, so both ends need a correction: 350 becomes -10, and -190 becomes
  // 170.
  float a = std::fmod(deg, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

void FeatureCamera::Update() {
  Trap* view = View.get();
  if (!isMove || !isActivated || !view || !PlayFlags::PlayingNotEnding()) return;
  engine::Transform& t = view->transform();
  float a = NormalizedAngle(t.localRotation());
  // The view stops on the end of the sweep rather than a fraction of a step past it; the frame
  // after it got there, it turns.
  const float step = speed * world().time().deltaTime;
  // At speed 5 a frame of 0.02 s turns the view 0.1 degrees. Reaching a limit and reversing take
  // separate frames, so the view rests on the limit for one frame.
  if (isUp) {
    if (a >= angle_max) {
      a = angle_max;
      isUp = false;
    } else {
      a = std::min(a + step, angle_max);
    }
  } else if (a <= angle_min) {
    a = angle_min;
    isUp = true;
  } else {
    a = std::max(a - step, angle_min);
  }
  t.SetLocalRotation(a);
}

void FeatureCamera::OnTriggerEnter2D(engine::Collider2D* other) {
  if (isActivated && PlayFlags::PlayingNotEnding() && feature_support::IsHand(other)) Swith();
}

void FeatureCamera::Swith() {
  if (!isMove) return;  // not sweeping yet, or already off
  isMove = false;
  SoundManager::PlayEffect("sfx_cong_tac");
  Deactivate();
  if (auto* h = hide.get()) Utils::FadeHide(h, kHideSeconds);
  feature_support::Show(render.get(), false);
  feature_support::Show(renderOpen.get(), true);
  feature_support::TraceActed(*this, kKind, "camera_off");
}

// Reached both from Swith and from a lost level; it leaves the switch pictures alone, which only
// Swith changes.
void FeatureCamera::Deactivate() {
  isActivated = false;
  if (Trap* view = View.get()) view->Deactivate();
}
