/*
 * Runs one endless linear tween whose relative turns add up, and remembers a pause requested
 * before Start.
 */
#include "game/elements/spin_tween.h"

#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

void SpinTween::Start() {
  if (!(duration > 0)) return;
  float turn = clockwise ? -360.0f : 360.0f;
  tween_ = game::Tweens()
               .RotateLocal(gameObject(), turn, duration)
               .SetRelative()
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Incremental);
  // Pause() may have been called before the tween existed; the flag carries that request over.
  if (paused_) tween_.Pause();
}

void SpinTween::Pause() {
  paused_ = true;
  tween_.Pause();
}

void SpinTween::Play() {
  paused_ = false;
  tween_.Play();
}

bool SpinTween::IsPlaying() const { return tween_.IsPlaying(); }
