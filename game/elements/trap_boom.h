// A bomb with a lit fuse ("idle") riding a conveyor. Dropped off its end, it falls, explodes
// ("no") 2 s later and is gone at 3 s (hazard_release). One that hits the character explodes at
// once and stays, harmless.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class Collider2D;
class SkeletonAnimation;
}  // namespace engine

class TrapBoom : public Trap {
 public:
  static constexpr const char* kIdle = "idle";
  static constexpr const char* kExplode = "no";

  // Set in the level asset.
  engine::Handle<engine::SkeletonAnimation> skeleton;
  engine::Handle<engine::Collider2D> collider;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;

  // Drops the bomb.
  void StartDestroy();

 private:
  void Explode();
};
