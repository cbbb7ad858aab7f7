// The collider shapes: box, circle, convex or concave polygon, and a chain of edges whose points
// may be rewritten every frame.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  const char* TypeName() const override { return "BoxCollider2D"; }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  float edgeRadius() const { return edgeRadius_; }  // rounds the corners and grows the box
  void SetEdgeRadius(float r);

 protected:
  void BuildShapes(ShapeList& out) const override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  Vec2 size_{1, 1};
  float edgeRadius_ = 0;
};

class CircleCollider2D final : public Collider2D {
 public:
  const char* TypeName() const override { return "CircleCollider2D"; }
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildShapes(ShapeList& out) const override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  float radius_ = 0.5f;
};

// Any simple polygon (convex or not, either winding); concave ones are split into triangles.
class PolygonCollider2D final : public Collider2D {
 public:
  const char* TypeName() const override { return "PolygonCollider2D"; }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  void BuildShapes(ShapeList& out) const override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  std::vector<Vec2> points_;
};

// Two-sided segments through `points` (local space). SetPoints rebuilds the shapes only; the body
// and the contacts' enter/exit state carry over.
class EdgeCollider2D final : public Collider2D {
 public:
  const char* TypeName() const override { return "EdgeCollider2D"; }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  // Rewrites the points in place: an arm moved every frame keeps its storage.
  void SetPoints(std::initializer_list<Vec2> points);
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float r);

 protected:
  void BuildShapes(ShapeList& out) const override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius_ = 0;
};

}  // namespace engine
