// The step of a shuttle along its waypoints, shared by the movers that go back and forth: the
// arrival rule at a waypoint (turning at either end) and the facing rule of a mover that turns
// towards its target.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace shuttle {

// Closer than this to the target counts as arrived.
constexpr float kArrived = 0.0001f;

// When `position` has reached `taget`: moves `index` on along `points` and picks the next target,
// turning at either end (snapping `position` onto the end point). Returns whether it arrived.
// Needs at least two points and `index` within them.
bool Arrive(const std::vector<engine::Vec2>& points, int& index, bool& forward, engine::Vec2& taget,
            engine::Vec2& position);

// Turns the object so that its x axis points at `taget`, upright (y scale 1) when the target lies
// strictly to its right and mirrored upside down (y scale -1) otherwise.
void FaceTowards(engine::Transform& object, engine::Vec2 taget);

}  // namespace shuttle
