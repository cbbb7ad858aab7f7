// A ray that pushes a barrier away: once a hand touches it the barrier travels to `point1` at
// 3 units a second and stays there. Not an ending feature.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

class FeatureRay : public engine::Component {
 public:
  static constexpr const char* kKind = "FeatureRay";
  static constexpr float kSpeed = 3;  // units per second

  // Set in the level asset.
  engine::Handle<engine::GameObject> thanhChan;       // the barrier
  engine::Handle<engine::GameObject> point0, point1;  // its start and end

  bool isMove = false;  // the barrier is on its way to point1
  bool isOpen = false;  // cleared on the first frame; nothing reads it

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
