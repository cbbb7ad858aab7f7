// Base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or its
// parents (its attachedRigidbody); without one it is static and has a body of its own that
// follows its transform. Shapes scale with the transform's lossy scale. Disabling the collider
// removes its shapes (trigger exits are reported at once); enabling it brings them back. A destroy
// request (of the collider or of its object) removes them at once too, for good.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_link.h"

class b2Fixture;

namespace engine {

class Physics2D;
class Rigidbody2D;
class TypeRegistry;

// Geometry a collider hands to the physics world, in its object's local space.
struct ShapeList {
  struct Circle {
    Vec2 center;
    float radius = 0;
  };
  struct Polygon {  // convex, at most 8 points of `points` from `first`
    int first = 0, count = 0;
    float radius = 0;
  };
  struct Segment {
    Vec2 a, b;
    float radius = 0;
  };
  std::vector<Circle> circles;
  std::vector<Polygon> polygons;
  std::vector<Segment> segments;
  std::vector<Vec2> points;
  const char* problem = nullptr;  // why some of the shape had to be left out
  void Clear() {
    problem = nullptr;
    circles.clear();
    polygons.clear();
    segments.clear();
    points.clear();
  }
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  float density() const { return density_; }  // used when the body has useAutoMass
  void SetDensity(float density);

  Rigidbody2D* attachedRigidbody() const { return attached_; }

  // The point of this collider nearest to `point` (the point itself when it is inside).
  Vec2 ClosestPoint(Vec2 point) const;
  // World-space box around the shapes; empty while the collider has none.
  Rect bounds() const;
  bool OverlapPoint(Vec2 point) const;
  bool IsTouching(const Collider2D* other) const;
  // True while the collider has shapes in the physics world.
  bool hasShapes() const { return !fixtures_.empty(); }

  // Rebuilds the shapes from the current transforms and finds its body again: call it after
  // moving this collider's object relative to its body's object, or to another parent; only the
  // body object's own pose and scale are followed every step.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The shapes of this kind, in local space, offset included.
  virtual void BuildShapes(ShapeList& out) const = 0;
  // The shape changed: rebuild if the collider is live.
  void ShapeChanged();

 private:
  friend class Physics2D;
  friend class Rigidbody2D;
  friend void RegisterPhysicsComponents(TypeRegistry& types);

  void Build();            // resolves the body and (re)creates the fixtures; pairs carry over
  void DestroyFixtures();
  void CreateOwnBody();
  void DestroyOwnBody();
  void Remove();           // shapes go for good: trigger exits
  void ForgetFixture(b2Fixture* f);  // Box2D destroyed it along with its body
  Rigidbody2D* FindRigidbody() const;
  BodyLink* bodyLink();

  // Fields (prefab).
  Vec2 offset_;
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;

  // Runtime.
  Physics2D* physics_ = nullptr;
  Rigidbody2D* attached_ = nullptr;
  BodyLink ownLink_;  // the static body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  ShapeList shapes_;  // the last build's shapes; only its storage is reused
  bool reportedBadShape_ = false;
  bool listedAsTrigger_ = false;
};

}  // namespace engine
