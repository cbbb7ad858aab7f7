// A falling stone. It falls under physics as the level arranges it; a trap it enters is disarmed.
// 0.1 s after it lands on a platform it lies still and touches nothing more.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class BoxCollider2D;
class Rigidbody2D;
}  // namespace engine

class Stone : public engine::Component {
 public:
  static constexpr float kSettle = 0.1f;  // seconds from landing to lying still

  // Set in the level asset; its own when left out.
  engine::Handle<engine::BoxCollider2D> boxCollider;
  engine::Handle<engine::Rigidbody2D> rigidbody;

  void Awake() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  bool landing_ = false;  // the settle is on its way
};
