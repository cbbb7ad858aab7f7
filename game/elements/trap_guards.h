// The guards who arrest the character: the security guard with his dog and notice board, the
// police officer who loses his cap, and the second police officer whose scene leaves the level
// when it is won.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/elements/trap_animated.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class TrapSercurity : public TrapPosing {
 public:
  engine::Handle<engine::GameObject> pagebe, pagewin, dogbe, doglose, dogwin;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;

 private:
  void ShowProps(bool page_be, bool dog_be, bool dog_lose);
};

class TrapPolice : public TrapPosing {
 public:
  engine::Handle<engine::SpriteRenderer> hat;

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;

 private:
  void HideHat();
};

class TrapPolice2 : public TrapPosing {
 public:
  std::string playerAnimation;               // the character's lose animation
  engine::Handle<engine::GameObject> posLose;  // where the character is posed

  void Awake() override;
  void ActiveTrap() override;
  void Deactivate() override;
};
