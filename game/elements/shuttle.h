// The part the two waypoint shuttles share: a track from the `pos0` marker to the `pos1` marker,
// travelled back and forth at `speed` while the level is playing, after a real-time start delay.
// The kinds say how the object is turned to face its way and how it is moved.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

class Shuttle : public engine::Component {
 public:
  // Set in the level asset.
  engine::Handle<engine::GameObject> pos0, pos1;  // the track's ends
  bool isFacing = false;  // turn the object to face its way
  bool noRepeat = false;  // one leg only, then stop (where the kind honours it)
  float delayStart = 0.2f;  // real seconds before the first move
  float speed = 1;  // units per second

  // Run time.
  std::vector<engine::Vec2> Tagets;  // the waypoints: pos0's position, pos1's
  int index = 0;                     // the waypoint last reached
  bool forward = true;               // along the list
  engine::Vec2 taget{0, 0};          // the waypoint being approached
  bool isMove = false;

  // Rebuilds the track, puts the object on its start and schedules the first move.
  void InIt();
  void Start() override { InIt(); }
  void Update() override;

 protected:
  // Where the object is (or is already headed for this step).
  virtual engine::Vec2 Where() const = 0;
  virtual void Snap(engine::Vec2 p) = 0;    // onto a waypoint, at once
  virtual void StepTo(engine::Vec2 p) = 0;  // one frame's move
  virtual void Face() = 0;
  virtual bool StopsAfterOneLeg() const = 0;

 private:
  // The arrival rule at a waypoint, turning at either end.
  void Arrive();
};
