// Triangles for what the backend draws: thick polylines with round joins and caps, ellipses and
// rounded rectangles. Pure geometry (no SDL), built in whatever space the caller works in; the
// painter builds in screen pixels so curve detail follows the drawn size.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

struct MeshVertex {
  Vec2 position;
  Color color;
  Vec2 uv;  // texture coordinates, (0, 0) top-left of the picture
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;  // triangles
  void Clear() { vertices.clear(); indices.clear(); }
  int AddVertex(Vec2 p, Color c, Vec2 uv = {}) {
    vertices.push_back({p, c, uv});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

struct LinePoint {
  Vec2 position;
  float width = 1;
  Color color;
};

struct LineStyle {
  bool loop = false;
  int capVertices = 0;      // extra vertices of each round end cap; 0 = flat ends
  bool textured = false;    // u runs along the line (split at each repeat), v across it
  float tileLength = 1;     // length of one texture repeat, same units as the points
  float textureOffset = 0;  // added to u, in repeats
  float maxArcError = 0.25f;  // how far a round join or cap may stray from the true circle
};

// Appends a polyline of varying width and colour. Joins are round, with no overlapping
// triangles on ordinary turns, so a translucent line keeps one even shade. Repeated points are
// skipped; fewer than two distinct points draw nothing.
void AppendLine(Mesh& out, const std::vector<LinePoint>& points, const LineStyle& style);

// Appends an ellipse inscribed in the rectangle of `size` centred on the local origin, mapped by
// `transform`; `segments` around the whole outline.
void AppendEllipse(Mesh& out, const Affine2& transform, Vec2 size, Color color, int segments);

// Appends a rectangle of `size` centred on the local origin with corners rounded by `radius`
// (clamped to half the shorter side), mapped by `transform`; `cornerSegments` per corner.
void AppendRoundedRect(Mesh& out, const Affine2& transform, Vec2 size, float radius, Color color,
                       int cornerSegments);

// Segments for an arc of `radians` at `radius` so no chord strays more than `maxError` from it.
int ArcSegments(float radius, float radians, float maxError);

}  // namespace engine
