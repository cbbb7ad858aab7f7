// A single item that bobs up and down until the character touches it, then flies to the level's
// item indicator.
#pragma once

#include "engine/core/math.h"
#include "game/elements/items.h"

class ItemNormal : public Items {
 public:
  static constexpr float kBob = 0.2f;  // the turning heights, above and below the start

  void Awake() override;
  void FixedUpdate() override;  // bobbing
  void Active() override;

  bool MovingUp() const { return isUp; }

 private:
  bool isUp = true;
  engine::Vec2 up{0, 0}, down{0, 0};  // the turning heights, in the parent's space
  float speed = 1;                    // units per second
};
