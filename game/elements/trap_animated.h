// Trap kinds with a skeletal animation of their own, and among them the kinds that catch the
// character and carry its whole lose animation themselves (idle, catch and win animations).
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class SkeletonAnimation;
}

class TrapAnimated : public Trap {
 public:
  engine::Handle<engine::SkeletonAnimation> skeleton;

  // Freezing the trap freezes its animation; resuming lets it run at normal speed.
  void Pause(bool enable) override;

 protected:
  void SetTimeScale(float value);
  // Every trap animation plays on track 0, looping.
  void PlayLoop(const std::string& name);
};

class TrapPosing : public TrapAnimated {
 public:
  // Set in the level asset: idle before the contact, the catch, the reaction to a won level.
  std::string animBe, animLose, animWin;
};
