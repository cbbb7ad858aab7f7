// Position, rotation (z, degrees) and scale of a GameObject relative to its parent.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

// 2D affine matrix: [a c tx; b d ty].
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
  static Affine2 TRS(Vec2 t, float rotDeg, Vec2 s);
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }  // z angle, degrees
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(float deg) { localRotation_ = deg; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World space. z of the position is carried through parents additively.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  float rotation() const;  // world z angle, degrees
  void SetRotation(float deg);
  Vec3 lossyScale() const;

  Affine2 localToWorld() const;
  Affine2 worldToLocal() const { return localToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldToLocal().Apply(world); }
  // Unit vectors of the object's axes in world space.
  Vec2 right() const;
  Vec2 up() const;

 private:
  GameObject* owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
