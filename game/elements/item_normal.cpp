#include "game/elements/item_normal.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void ItemNormal::Awake() {
  Items::Awake();
  itemsType = ItemsType::Normal;
  isUp = true;
  speed = 1;
  engine::Vec3 p = transform().localPosition();
  up = {p.x, p.y + kBob};
  down = {p.x, p.y - kBob};
}

void ItemNormal::FixedUpdate() {
  if (!isActivated) return;
  engine::Vec3 p = transform().localPosition();
  float step = speed * world().time().fixedDeltaTime;
  // The direction of this step is the one it had at its start; a turn counts from the next. The
  // heights are reached by summing steps in float, so "reached" allows for the rounding: without
  // it a sum just short of the height would carry the item a second step past it.
  constexpr float kReached = 1e-4f;
  bool goingUp = isUp;
  if (goingUp && p.y >= up.y - kReached) isUp = false;
  if (!goingUp && p.y <= down.y + kReached) isUp = true;
  p.y += goingUp ? step : -step;
  transform().SetLocalPosition(p);
}

void ItemNormal::Active() {
  EffectItem();
  Items::Active();
}
