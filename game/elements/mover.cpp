/*
 * Advances a clock by each fixed step, turns it into a parent-space point in PositionAt, and hands
 * that point to the kinematic body or the transform in Place. Start must run first: it captures
 * the sine's centre and the body and zeroes the clock.
 */
#include "game/elements/mover.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"

namespace {

// The point `s` units along the polyline (clamped to its ends).
engine::Vec2 AlongTrack(const std::vector<engine::Vec2>& track, double s) {
  // The track must hold at least one point for back() below; PositionAt turns an empty one away.
  for (size_t i = 0; i + 1 < track.size(); ++i) {
    double leg = engine::Vec2::Distance(track[i], track[i + 1]);
    // With legs of 3 and 4 units, s = 5 leaves 2 after the first leg and lands halfway along the
    // second. Repeated waypoints make a leg of 0, which must not be divided by.
    if (s <= leg) return leg > 0 ? engine::Vec2::Lerp(track[i], track[i + 1], static_cast<float>(s / leg)) : track[i];
    s -= leg;
  }
  return track.back();
}

double TrackLength(const std::vector<engine::Vec2>& track) {
  double total = 0;
  for (size_t i = 0; i + 1 < track.size(); ++i) total += engine::Vec2::Distance(track[i], track[i + 1]);
  return total;
}

}  // namespace

void NodeMover::Start() {
  origin_ = transform().localPosition().xy();
  elapsed_ = 0;
  auto* rb = gameObject()->GetComponent<engine::Rigidbody2D>();
  body_ = rb && rb->isKinematic() ? rb : nullptr;
  Place(PositionAt(0));
}

void NodeMover::FixedUpdate() {
  // Fixed steps carry game time only: a zero time scale runs none, so the track stands still.
  elapsed_ += world().time().fixedDeltaTime;
  Place(PositionAt(elapsed_));
}

engine::Vec2 NodeMover::PositionAt(double t) const {
  double moving = std::max(0.0, t - delayStart);
  if (mode == Mode::Sine) {
    // The negated test also catches NaN, along with zero and negative periods.
    if (!(period > 0)) return origin_;
    double angle = 2 * std::numbers::pi * (moving / period + phase);
    return origin_ + amplitude * static_cast<float>(std::sin(angle));
  }
  if (waypoints.empty()) return origin_;
  double length = TrackLength(waypoints);
  if (!(length > 0) || !(speed > 0)) return waypoints.front();
  // There and back is one round of twice the track's length.
  double s = std::fmod(moving * speed, 2 * length);
  // On a track of length 10, s = 14 is 4 units into the way back, so the object is 20 - 14 = 6
  // units from the start.
  return AlongTrack(waypoints, s <= length ? s : 2 * length - s);
}

void NodeMover::Place(engine::Vec2 local) {
  engine::Vec3 p = transform().localPosition();
  if (engine::Rigidbody2D* rb = body_.get()) {
    engine::Transform* parent = transform().parent();
    // The body takes a world point while the track is in the parent's space; without a parent the
    // two are the same.
    rb->MovePosition(parent ? parent->TransformPoint(local) : local);
    return;
  }
  transform().SetLocalPosition({local.x, local.y, p.z});
}

void RegisterMoverComponents(engine::TypeRegistry& types) {
  types.Register<NodeMover>("NodeMover")
      .Field("mode", &NodeMover::mode)
      .Field("waypoints", &NodeMover::waypoints)
      .Field("speed", &NodeMover::speed)
      .Field("amplitude", &NodeMover::amplitude)
      .Field("period", &NodeMover::period)
      .Field("phase", &NodeMover::phase)
      .Field("delayStart", &NodeMover::delayStart);
}
