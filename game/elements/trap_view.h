// A trap that sees the character (a watcher's line of sight): it shows the one who caught it and
// poses the character; a camera feature can switch it off.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/elements/trap.h"

namespace engine {
class GameObject;
class Collider2D;
}  // namespace engine

class TrapView : public Trap {
 public:
  engine::Handle<engine::GameObject> posLose;  // where the character is posed
  std::string playerAnimation;                 // the character's lose animation
  engine::Handle<engine::GameObject> poseActive, view;
  engine::Handle<engine::Collider2D> collider;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
};
