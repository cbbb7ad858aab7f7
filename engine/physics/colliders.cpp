/*
 * Describes the geometry of the box, circle, polygon and edge colliders in local space. The
 * setters store their value and call ShapeChanged, which rebuilds a live collider. That rebuild
 * calls BuildShapes, which appends to the ShapeList, and Collider2D::Build then scales the result
 * and makes fixtures of it.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/polygon_split.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider2D::SetEdgeRadius(float r) {
  edgeRadius_ = std::max(r, 0.0f);
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeList& out) const {
  // The abs lets a negative size act like a positive one: (-2, 1) gives half extents (1, 0.5).
  Vec2 h{std::abs(size_.x) * 0.5f, std::abs(size_.y) * 0.5f};
  Vec2 o = offset();
  int first = static_cast<int>(out.points.size());
  out.points.insert(out.points.end(), {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}});
  out.polygons.push_back({first, 4, edgeRadius_});
}

void CircleCollider2D::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

// The radius goes out unchecked; Build refuses one that is too small or negative.
void CircleCollider2D::BuildShapes(ShapeList& out) const { out.circles.push_back({offset(), radius_}); }

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeList& out) const {
  // No points means no shape and no error.
  if (points_.empty()) return;
  std::vector<Vec2> moved(points_);
  for (Vec2& p : moved) p += offset();
  std::vector<std::vector<Vec2>> pieces;
  // Pieces found before a failure are still added below. The limit of 8 is what ShapeList::Polygon
  // allows.
  if (!SplitIntoConvex(moved, 8, pieces)) out.problem = "the points do not make a simple polygon";
  for (const auto& piece : pieces) {
    int first = static_cast<int>(out.points.size());
    out.points.insert(out.points.end(), piece.begin(), piece.end());
    out.polygons.push_back({first, static_cast<int>(piece.size()), 0});
  }
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void EdgeCollider2D::SetPoints(std::initializer_list<Vec2> points) {
  // assign reuses the vector's capacity.
  points_.assign(points);
  ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float r) {
  edgeRadius_ = std::max(r, 0.0f);
  ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeList& out) const {
  Vec2 o = offset();
  // Testing i + 1 keeps an empty list from wrapping around. The chain stays open: 3 points give 2
  // segments.
  for (size_t i = 0; i + 1 < points_.size(); ++i) out.segments.push_back({points_[i] + o, points_[i + 1] + o, edgeRadius_});
}

}  // namespace engine
