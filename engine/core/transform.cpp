/*
 * Composes local position, rotation and scale up the parent chain into world values, and undoes
 * the parents' part to turn a world value back into a local one. Nothing is cached: each world
 * query walks the ancestors, so moving a parent needs no notification, but the cost grows with
 * depth.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// Applies `o` first and this matrix second, so parent * child takes child space into the parent's.
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A scale of 0 on either axis has no inverse; identity is returned, so points pass through
  // unchanged.
  if (std::abs(det) < 1e-12f) return Affine2{};
  float id = 1.0f / det;
  Affine2 r;
  r.a = d * id;
  r.b = -b * id;
  r.c = -c * id;
  r.d = a * id;
  // The inverse linear part applied to the negated translation: scale 2 with tx 6 gives r.a = 0.5
  // and r.tx = -3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// Scales, then rotates, then translates: t (1, 0), 90 degrees and s (2, 1) send the point (1, 0)
// to (1, 2).
Affine2 Affine2::TRS(Vec2 t, float rotDeg, Vec2 s) {
  float rad = rotDeg * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine2 m;
  m.a = cs * s.x;
  m.b = sn * s.x;
  m.c = -sn * s.y;
  m.d = cs * s.y;
  m.tx = t.x;
  m.ty = t.y;
  return m;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Affine2 Transform::localToWorld() const {
  Affine2 m = Affine2::TRS(localPosition_.xy(), localRotation_, localScale_.xy());
  for (Transform* p = parent(); p; p = p->parent())
    m = Affine2::TRS(p->localPosition_.xy(), p->localRotation_, p->localScale_.xy()) * m;
  return m;
}

Vec3 Transform::position() const {
  Vec2 xy = localPosition_.xy();
  float z = localPosition_.z;
  if (Transform* p = parent()) {
    xy = p->localToWorld().Apply(xy);
    z += p->position().z;
  }
  return {xy.x, xy.y, z};
}

void Transform::SetPosition(Vec3 p) {
  if (Transform* par = parent()) {
    Vec2 local = par->worldToLocal().Apply(p.xy());
    localPosition_ = {local.x, local.y, p.z - par->position().z};
  } else {
    localPosition_ = p;
  }
}

float Transform::rotation() const {
  float r = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) {
    // A mirrored parent (one negative scale) turns the child the other way.
    bool mirrored = (p->localScale_.x < 0) != (p->localScale_.y < 0);
    r = (mirrored ? -r : r) + p->localRotation_;
  }
  return r;
}

void Transform::SetRotation(float deg) {
  Transform* p = parent();
  if (!p) {
    localRotation_ = deg;
    return;
  }
  float parentRot = p->rotation();
  bool mirrored = false;
  for (Transform* q = p; q; q = q->parent())
    if ((q->localScale_.x < 0) != (q->localScale_.y < 0)) mirrored = !mirrored;
  // Solves rotation() for the local angle. With one mirrored ancestor, parentRot 30 and deg 50,
  // this stores -20, which rotation() reads back as 20 + 30. Two mirrored ancestors cancel out.
  localRotation_ = mirrored ? -(deg - parentRot) : deg - parentRot;
}

// Multiplies axis by axis and ignores rotation, so the skew of a rotated child under an unevenly
// scaled parent does not show here.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vec2 Transform::right() const { return localToWorld().ApplyVector({1, 0}).Normalized(); }
Vec2 Transform::up() const { return localToWorld().ApplyVector({0, 1}).Normalized(); }

}  // namespace engine
