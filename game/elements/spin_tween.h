// A tween animation set up in a level asset: turns its object round and round about z, one turn
// every `duration` seconds of game time, from the moment the object first runs. A saw blade's
// spin; the blade pauses it when it stands down.
#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween_ref.h"

class SpinTween : public engine::Component {
 public:
  float duration = 0.5f;  // seconds per turn; 0 or less: no spin
  bool clockwise = true;

  void Start() override;
  void Pause();
  void Play();
  // Turning now: started, not paused.
  bool IsPlaying() const;

 private:
  engine::TweenRef tween_;
  bool paused_ = false;  // asked before the tween exists: it starts paused
};
