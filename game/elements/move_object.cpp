/*
 * Reads and writes the transform directly, forcing z to 0 and resetting the scale to unit size
 * when facing.
 */
#include "game/elements/move_object.h"

#include "engine/core/transform.h"

engine::Vec2 MoveObject::Where() const { return transform().position().xy(); }

void MoveObject::StepTo(engine::Vec2 p) { transform().SetPosition({p.x, p.y, 0}); }

void MoveObject::Face() {
  const bool right = taget.x > Where().x;
  transform().SetLocalScale({right ? -1.0f : 1.0f, 1, 1});
}
