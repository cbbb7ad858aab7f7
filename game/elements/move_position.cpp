#include "game/elements/move_position.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"

void MovePosition::Start() {
  rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  InIt();
}

void MovePosition::FaceToward(engine::Transform& t, engine::Vec2 from, engine::Vec2 taget) {
  engine::Vec2 d = taget - from;
  if (d.x != 0 || d.y != 0) t.SetLocalRotation(std::atan2(d.y, d.x) * engine::kRad2Deg);
  t.SetLocalScale({1, taget.x > from.x ? 1.0f : -1.0f, 1});
}

engine::Vec2 MovePosition::Where() const {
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
