// Spins a trap's carrier counter-clockwise, one turn every 6 s, while the trap is armed; once the
// trap is disarmed (sprung, broken, deactivated, hit by a stone) it stops where it is, for good.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_ref.h"

class Trap;

class MoveAround : public engine::Component {
 public:
  static constexpr float kTurnSeconds = 6;

  engine::Handle<Trap> trap;  // set in the level asset
  engine::TweenRef sequence;  // the current turn

  // One full turn from the current angle.
  void Move();
  void Start() override { Move(); }
  void Update() override;

 private:
  bool Armed() const;
};
