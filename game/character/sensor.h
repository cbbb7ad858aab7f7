// On the torso: pins the fallen body when its first contact after a fall is a platform.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Rigidbody2D;
}

class Sensor : public engine::Component {
 public:
  engine::Handle<engine::Rigidbody2D> body;
  bool enable = false;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
