// The grown-ups who grab the character where it hangs: the teacher, and the father who steps out
// from behind his cover. Both turn to their win reaction `delayTime` after the level is won.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/trap_animated.h"

namespace engine {
class GameObject;
}

class TrapTeacher : public TrapPosing {
 public:
  float delayTime = 0.5f;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
};

class TrapFather : public TrapPosing {
 public:
  engine::Handle<engine::GameObject> hide;  // the cover he stands behind
  float delayTime = 0.5f;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
};
