/*
 * Advances a shuttle from waypoint to waypoint, reversing it at the ends, and turns an object
 * toward its target. The caller owns index, direction and target, which Arrive changes only once
 * the position is within kArrived.
 */
#include "game/elements/shuttle_step.h"

#include <cmath>

#include "engine/core/transform.h"

namespace shuttle {

bool Arrive(const std::vector<engine::Vec2>& points, int& index, bool& forward, engine::Vec2& taget,
            engine::Vec2& position) {
  if (engine::Vec2::Distance(position, taget) >= kArrived) return false;
  const int last = static_cast<int>(points.size()) - 1;
  auto at = [&](int i) { return points[static_cast<size_t>(i)]; };
  if (forward) {
    index += 1;
    // With two points every arrival is at an end: going forward from index 0 gives 1, which is
    // last, so the next target is point 0.
    if (index >= last) {
      index = last;
      position = at(last);
      taget = at(last - 1);
      forward = false;
    } else {
      taget = at(index + 1);
    }
  } else {
    index -= 1;
    if (index <= 0) {
      index = 0;
      position = at(0);
      taget = at(1);
      forward = true;
    } else {
      taget = at(index - 1);
    }
  }
  return true;
}

void FaceTowards(engine::Transform& object, engine::Vec2 taget) {
  engine::Vec2 from = object.position().xy();
  engine::Vec2 d = taget - from;
  object.SetRotation(std::atan2(d.y, d.x) * engine::kRad2Deg);
  object.SetLocalScale({1, taget.x > from.x ? 1.0f : -1.0f, 1});
}

}  // namespace shuttle
