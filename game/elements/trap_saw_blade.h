// A saw blade that shuttles between two markers at 1 unit a second on the physics step, turned
// to face where it goes (and mirrored upside down when heading left, up or down so that its
// picture stays upright). It stops where it is once it springs or stands down.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/elements/trap.h"

namespace engine {
class GameObject;
}

class TrapSawBlade : public Trap {
 public:
  static constexpr float kSpeed = 1;  // world units per second

  // Set in the level asset.
  engine::Handle<engine::GameObject> pos0, pos1;  // the ends of the track
  engine::Handle<engine::GameObject> Skeleton;    // the moving blade, with its spin among its children

  // Runtime.
  std::vector<engine::Vec2> Tagets;  // the track's waypoints
  int index = 0;                     // the waypoint last reached
  bool forward = true;
  engine::Vec2 taget{0, 0};  // the waypoint being approached
  bool isMove = false;

  void Awake() override;
  void FixedUpdate() override;
  void ActiveTrap() override;
  void Deactivate() override;

  // (Re)builds the track from the markers and puts the blade at its start, moving.
  void InIt();
};
