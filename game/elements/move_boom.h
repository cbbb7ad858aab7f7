// A bomb conveyor: two bombs ride it towards its end at 0.3 units a second while the level is
// played. The one that reaches the end drops off (and explodes 2 s later unless it has sprung),
// the other takes its place and a new bomb enters at the start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

class TrapBoom;

class MoveBoom : public engine::Component {
 public:
  static constexpr float kSpeed = 0.3f;   // world units per second
  static constexpr float kAtEnd = 0.1f;  // closer than this to the end drops the bomb

  // Set in the level asset.
  engine::Handle<engine::GameObject> go1, go2;  // the bombs on the conveyor; go2 nearer the end
  engine::Handle<engine::GameObject> pos0;      // where a new bomb enters
  engine::Handle<engine::GameObject> pos2;      // the end
  engine::Handle<engine::GameObject> goTemp;    // the bomb's template

  // Runtime.
  engine::Handle<TrapBoom> boom1, boom2;
  bool isMove = false;

  void Start() override;
  void Update() override;

 private:
  void Carry(TrapBoom* bomb, float step);
  TrapBoom* NewBomb();
};
