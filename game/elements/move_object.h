// A shuttle that carries its object by setting its position: back and forth between two markers,
// or a single trip with `noRepeat`. Facing mirrors the picture (x scale −1) while it travels right.
#pragma once

#include "game/elements/shuttle.h"

class MoveObject : public Shuttle {
 public:
  // Stops the shuttle where it is (a knocked-out patrol).
  void StopMove() { isMove = false; }

 protected:
  engine::Vec2 Where() const override;
  void Snap(engine::Vec2 p) override { StepTo(p); }
  void StepTo(engine::Vec2 p) override;
  void Face() override;
  bool StopsAfterOneLeg() const override { return noRepeat; }
};
