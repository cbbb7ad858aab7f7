// Splits a simple polygon into convex pieces small enough for the physics engine.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Convex pieces of at most `maxPoints` points (counter-clockwise) covering the polygon `points`
// (either winding, not closed by repeating the first point). A convex polygon stays whole when it
// fits, else it is cut into fans; a concave one is cut into triangles by ear clipping. Repeated
// and collinear points are dropped first. Returns false when the points make no simple polygon
// with area (too few, all on a line, or crossing edges); `out` then holds what could be cut.
bool SplitIntoConvex(const std::vector<Vec2>& points, int maxPoints, std::vector<std::vector<Vec2>>& out);

}  // namespace engine
