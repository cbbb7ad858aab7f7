// A native on patrol. Touching it gets the character caught: the character is posed at `posLose`
// in its caught animation while the native plays its catch. A falling stone knocks it out: it is
// harmless at once, stops 0.3 s later with its knocked-out look, and fades away 1.5 s after the
// hit.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine

class MoveObject;

class TrapNative : public Trap {
 public:
  static constexpr float kKnockOut = 0.3f;  // seconds from the stone's hit to the knocked-out look
  static constexpr float kFadeAt = 1.5f;    // seconds from the hit to the fade
  static constexpr float kFade = 0.5f;      // seconds the fade lasts

  // Set in the level asset.
  engine::Handle<engine::SkeletonAnimation> skeleton;
  std::string animBe, animLose, animWin, playerAnimation;
  engine::Handle<engine::GameObject> posLose;  // where the caught character is posed
  engine::Handle<MoveObject> move;             // its patrol
  engine::Handle<engine::GameObject> Be, Lose, Active;  // idle, knocked out, having caught

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
  void Pause(bool value) override;
  void ActionStone() override;

 private:
  void Play(const std::string& name);
  // Which of the three looks shows.
  void Show(bool be, bool lose, bool active);
};
