// What a hand reports to the board it belongs to: a drag starts, steps and ends. The level
// implements it, so the character never depends on the level.
#pragma once

#include "engine/core/component.h"

class HandController;
class PlayerController;

class HandListener : public engine::Component {
 public:
  virtual void StartMove(HandController* hand) = 0;
  virtual void OnMove() = 0;
  virtual void StopMove() = 0;
  // A hand is being dragged on this board (the head follows it only then).
  virtual bool DragInProgress() const = 0;
  // The character of this board.
  virtual PlayerController* Character() const = 0;
};
