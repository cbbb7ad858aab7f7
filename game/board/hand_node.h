// A physics anchor for a hand in a level: a body and the joint that holds what hangs from it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Rigidbody2D;
class Joint2D;
}  // namespace engine

class HandNode : public engine::Component {
 public:
  engine::Handle<engine::Rigidbody2D> body;
  engine::Handle<engine::Joint2D> joint2D;

  void Connect(engine::Rigidbody2D* other);
  // A hand that touches the anchor passes through it from then on.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
