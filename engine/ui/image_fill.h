// The part of a unit square that a filled image shows, as axis-aligned rectangles (x right, y up,
// both 0..1 over the image). Bars are one rectangle. A radial sweep is whole quadrants plus a
// staircase of `strips` rectangles along its leading edge, since the draw list has no triangles
// for pictures; enough strips keep each step within a pixel or two.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace engine::ui {

std::vector<Rect> FillPieces(FillMethod method, int origin, float amount, bool clockwise, int strips);

}  // namespace engine::ui
