// Carries its object (a node, a ledge, a piece of scenery) on a fixed track driven by game time:
// back and forth along a line of waypoints, or swinging along a sine. The position is a function
// of the time since the mover started, so a level plays out the same on every run and a frozen
// time scale freezes the track. A kinematic body on the object is moved through the physics
// engine, anything else by its transform.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody2D;
}

class NodeMover : public engine::Component {
 public:
  enum class Mode : int { Waypoints = 0, Sine = 1 };

  // Set in the level asset. Waypoints and the sine's centre are in the parent's space.
  Mode mode = Mode::Waypoints;
  std::vector<engine::Vec2> waypoints;  // Waypoints: the track, travelled to the end and back
  float speed = 1;                      // Waypoints: units per second along the track
  engine::Vec2 amplitude{0, 0};         // Sine: the furthest offset from the start position
  float period = 4;                     // Sine: seconds for one full swing
  float phase = 0;                      // Sine: where in the swing it starts, in turns (0..1)
  float delayStart = 0;                 // game seconds standing at the start before moving

  void Start() override;
  void FixedUpdate() override;

  // Where the track puts the object `t` game seconds after the mover started.
  engine::Vec2 PositionAt(double t) const;

 private:
  void Place(engine::Vec2 local);

  engine::Vec2 origin_{0, 0};  // the sine's centre: the object's position when it started
  double elapsed_ = 0;
  engine::Handle<engine::Rigidbody2D> body_;
};

namespace engine {
class TypeRegistry;
}
void RegisterMoverComponents(engine::TypeRegistry& types);
