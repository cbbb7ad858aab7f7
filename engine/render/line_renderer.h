// A polyline with width and colour along its length (arms, ropes, lasers, hint paths).
// Width at a point = widthMultiplier x lerp(startWidth, endWidth, t) and colour =
// lerp(startColor, endColor, t) x material colour, where t is the share of the line's length up
// to that point.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace engine {

// The look of a line, swapped as a whole (an arm turns red by getting the red material).
struct LineMaterial {
  Color color = Color::White();
  std::string texture;          // picture repeated along the line; empty = plain colour
  float textureTileLength = 0;  // world units per repeat; 0 = line width x picture aspect
  bool operator==(const LineMaterial&) const = default;
};
// Prefab form: {"color": "#ff0000", "texture": "Arms/Rope", "textureTileLength": 0.5}.
bool ReadField(const FieldReader& r, LoadContext& ctx, LineMaterial& out);

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's local space
  bool loop = false;          // joins the last point back to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  LineMaterial material;
  float textureOffset = 0;  // scrolls the texture along the line, in repeats
  int numCapVertices = 0;   // round ends when > 0

  const char* TypeName() const override { return "LineRenderer"; }
  void Submit(DrawList& out) override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
  }
  Vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3{}; }
  void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
  // Rewrites the points in place: a line moved every frame keeps its storage.
  void SetPositions(std::initializer_list<Vec3> p) { positions.assign(p); }
  void SetColor(Color c) { startColor = endColor = c; }
  void SetWidth(float w) { startWidth = endWidth = w; }
};

}  // namespace engine
