// Sends meteors across the level one after another: a copy of the meteor template leaves `pos0`
// and flies to `pos1` over 5 s on the flash curve, then is gone; the next leaves 5 s after it.
// The meteor itself is a plain trap.
#pragma once

#include "game/elements/hazard_spawner.h"

class TrapMeteorite : public HazardSpawner {
 public:
  static constexpr float kFlight = 5;    // seconds from pos0 to pos1
  static constexpr float kInterval = 5;  // seconds from one meteor to the next

  engine::Handle<engine::GameObject> pos1;  // where a meteor's flight ends

 protected:
  float Interval() const override { return kInterval; }
  void Launch(engine::GameObject& meteor) override;
};
