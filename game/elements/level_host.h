// The level on screen as the level elements see it: the level controller's trap reactions and
// impact burst, and the board's drag state, character and hand rules. The level controller
// implements and registers it, so traps and features never depend on play.
#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

class Trap;
class PlayerController;
class HandController;

class LevelHost {
 public:
  // The level controller's side of a trap: the dispatch to the trap's own attack at contact, and
  // the character's side of a loss to it.
  virtual void ActiveTrap(Trap* trap) = 0;
  virtual void TrapHandler(Trap* trap) = 0;
  // An impact burst at a world point.
  virtual void ShowInpact(engine::Vec2 point) = 0;

  // The level on screen (null between levels) and its board.
  virtual engine::GameObject* LevelObject() = 0;
  virtual PlayerController* Player() = 0;
  virtual HandController* CurrentHandMove() = 0;  // the hand being dragged, or null
  virtual void SetMoving(bool moving) = 0;        // the board's drag-in-progress flag
  virtual void DropHand(HandController* hand) = 0;
  virtual void CheckEnd() = 0;

  // The registered host, or null (elements outside play).
  static LevelHost* Current();

 protected:
  ~LevelHost() = default;
};
