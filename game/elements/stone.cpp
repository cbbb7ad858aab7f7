/*
 * Waits for the stone's first contact with an object tagged "Platform", then a delayed call stops
 * its body and switches off its box.
 */
#include "game/elements/stone.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

void Stone::Awake() {
  if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::BoxCollider2D>();
  if (!rigidbody) rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
}

void Stone::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // `landing_` is not reset here, so further platform contacts schedule no second settle.
  if (landing_ || !collision.gameObject || collision.gameObject->tag() != "Platform") return;
  landing_ = true;
  engine::Handle<Stone> self = this;
  game::Tweens().DelayedCall(
      self, kSettle,
      [self] {
        if (auto* body = self->rigidbody.get()) {
          body->SetVelocity({0, 0});
          body->SetAngularVelocity(0);
          body->SetIsKinematic(true);
        }
        // Checked apart from the body, so a stone without one still loses its collider.
        if (auto* box = self->boxCollider.get()) box->SetEnabled(false);
      },
      true);
}
