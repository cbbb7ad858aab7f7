/*
 * Attaches this node's joint to another body, and on touching an object tagged "Hand" makes the
 * two colliders ignore each other from then on.
 */
#include "game/board/hand_node.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

void HandNode::Connect(engine::Rigidbody2D* other) {
  if (auto* j = joint2D.get()) j->SetConnectedBody(other);
}

void HandNode::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Hand")) return;
  // Either object may lack a collider; then nothing is changed.
  auto* mine = gameObject()->GetComponent<engine::Collider2D>();
  auto* theirs = collision.gameObject->GetComponent<engine::Collider2D>();
  if (mine && theirs) engine::Physics2D::Of(world()).IgnoreCollision(mine, theirs, true);
}
