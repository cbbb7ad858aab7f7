/*
 * Moves the rigid body if the object has one, and the transform otherwise.
 */
#include "game/elements/move_position.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "game/elements/shuttle_step.h"

void MovePosition::Start() {
  rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  // The body must be fetched first, since InIt already snaps the object onto its start through it.
  InIt();
}

void MovePosition::Face() { shuttle::FaceTowards(transform(), taget); }

engine::Vec2 MovePosition::Where() const {
  // Several frames can pass between physics steps, so the next move builds on the position already
  // requested.
  if (auto* rb = rigidbody.get()) return rb->PendingPosition();
  return transform().position().xy();
}

void MovePosition::Snap(engine::Vec2 p) {
  if (auto* rb = rigidbody.get()) {
    rb->SetPosition(p);
    rb->MovePosition(p);  // replaces a move this step may still hold
    return;
  }
  transform().SetPosition({p.x, p.y, 0});
}

void MovePosition::StepTo(engine::Vec2 p) {
  if (auto* rb = rigidbody.get()) {
    rb->MovePosition(p);
    return;
  }
  transform().SetPosition({p.x, p.y, 0});
}
