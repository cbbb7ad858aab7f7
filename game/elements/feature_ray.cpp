/*
 * Starts a barrier moving on a hand's touch and steps it toward point1 in Update, frame by frame,
 * while the level is played.
 */
#include "game/elements/feature_ray.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/board/play_flags.h"
#include "game/elements/feature_support.h"
#include "game/support/planar.h"
#include "game/support/sound_manager.h"

void FeatureRay::Start() {
  isMove = false;
  isOpen = false;
}

void FeatureRay::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!PlayFlags::PlayingNotEnding() || !feature_support::IsHand(other)) return;
  // Stays true after arrival; the distance test in Update is what ends the movement.
  isMove = true;
  SoundManager::PlayEffect("sfx_ray");  // every touch sounds again
  feature_support::TraceActed(*this, kKind, "ray");
}

void FeatureRay::Update() {
  engine::GameObject* bar = thanhChan.get();
  engine::GameObject* end = point1.get();
  if (!isMove || !bar || !end || !PlayFlags::PlayingNotEnding()) return;
  engine::Vec2 at = Planar(bar);
  // Read afresh each frame, so a point1 that moves is followed.
  engine::Vec2 to = Planar(end);
  if (engine::Vec2::Distance(at, to) <= 0.001f) return;
  // A frame of 0.02 s moves the barrier at most 0.06 units, and MoveTowards does not pass the
  // target.
  engine::Vec2 p = engine::Vec2::MoveTowards(at, to, kSpeed * world().time().deltaTime);
  bar->transform().SetPosition({p.x, p.y, 0});
}
