// A shuttle that moves its rigid body through the physics engine, so what it carries is pushed
// rather than passed through. Facing turns the object's x axis toward the waypoint and flips it
// upright (y scale −1 while it heads left). It always goes back and forth: `noRepeat` is stored
// but has no effect here.
#pragma once

#include "engine/core/handle.h"
#include "game/elements/shuttle.h"

namespace engine {
class Rigidbody2D;
}

class MovePosition : public Shuttle {
 public:
  engine::Handle<engine::Rigidbody2D> rigidbody;  // its own body, taken when it initialises

  void Start() override;

 protected:
  engine::Vec2 Where() const override;
  void Snap(engine::Vec2 p) override;
  void StepTo(engine::Vec2 p) override;
  void Face() override;
  bool StopsAfterOneLeg() const override { return false; }
};
