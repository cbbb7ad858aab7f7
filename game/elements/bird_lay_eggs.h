// A bird that lays an egg at `pos0` every 4 s while the level is played; each egg falls at once.
#pragma once

#include "game/elements/hazard_spawner.h"

class BirdLayEggs : public HazardSpawner {
 public:
  static constexpr float kInterval = 4;  // seconds from one egg to the next

 protected:
  float Interval() const override { return kInterval; }
  void Launch(engine::GameObject& egg) override;
};
