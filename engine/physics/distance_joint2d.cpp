/*
 * Builds Box2D distance joints and retunes them in place, as a rigid rod, a rope or a spring.
 * CreateJoint reads the stored fields when a joint is made; ApplyLengths and ApplySpring push the
 * same fields into a live joint and return early when there is none. The setters therefore store
 * first and apply second. Switching auto-configuration rebuilds instead, because the distance is
 * measured in CreateJoint.
 */
#include "engine/physics/distance_joint2d.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

void Fill(b2DistanceJointDef& def, b2Body* own, b2Body* other, Vec2 localA, Vec2 localB, float length, bool collide) {
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = B2(localA);
  def.localAnchorB = B2(localB);
  // Coinciding anchors give a distance of 0, so the joint gets Box2D's small slop length instead;
  // distance_ itself keeps the 0.
  def.length = std::max(length, b2_linearSlop);
  def.collideConnected = collide;
}

// Box2D clamps each bound against the other: open the range first, then narrow it.
void SetRange(b2DistanceJoint* j, float length, float minLength, float maxLength) {
  // Going from a rigid 5 to a rigid 1, a maximum set first would be held at 5 by the old minimum.
  // With the minimum lowered to the slop, 1 is accepted, and the minimum then rises to 1.
  j->SetMinLength(b2_linearSlop);
  j->SetMaxLength(maxLength);
  j->SetMinLength(minLength);
  j->SetLength(length);
}

}  // namespace

b2Joint* DistanceJoint2D::CreateJoint(b2World& world, b2Body* own, b2Body* other) {
  Anchors anchors = ResolveAnchors(own, other);
  if (autoConfigureDistance_) distance_ = Vec2::Distance(anchors.worldA, anchors.worldB);
  b2DistanceJointDef def;
  Fill(def, own, other, anchors.localA, anchors.localB, distance_, enableCollision());
  def.maxLength = def.length;
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  return world.CreateJoint(&def);
}

void DistanceJoint2D::ApplyLengths() {
  auto* j = static_cast<b2DistanceJoint*>(joint());
  if (!j) return;
  float length = std::max(distance_, b2_linearSlop);
  SetRange(j, length, maxDistanceOnly_ ? 0.0f : length, length);
  // A sleeping body is not solved, so a new length would have no effect until something else woke
  // it.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void DistanceJoint2D::SetDistance(float distance) {
  distance_ = std::max(distance, 0.0f);
  autoConfigureDistance_ = false;
  ApplyLengths();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool value) {
  autoConfigureDistance_ = value;
  Rebuild();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool value) {
  maxDistanceOnly_ = value;
  ApplyLengths();
}

b2Joint* SpringJoint2D::CreateJoint(b2World& world, b2Body* own, b2Body* other) {
  Anchors anchors = ResolveAnchors(own, other);
  if (autoConfigureDistance_) distance_ = Vec2::Distance(anchors.worldA, anchors.worldB);
  b2DistanceJointDef def;
  Fill(def, own, other, anchors.localA, anchors.localB, distance_, enableCollision());
  if (frequency_ > 0) {
    def.minLength = 0;
    def.maxLength = b2_maxFloat;
    b2LinearStiffness(def.stiffness, def.damping, frequency_, std::max(dampingRatio_, 0.0f), own, other);
  } else {
    def.minLength = def.maxLength = def.length;
  }
  return world.CreateJoint(&def);
}

// Stiffness and damping depend on the masses of both bodies, so OnMassChanged comes here too. A
// mass of 2 hung from a static body at 1 Hz needs a stiffness of 2 * (2 * pi)^2, about 79.
void SpringJoint2D::ApplySpring() {
  auto* j = static_cast<b2DistanceJoint*>(joint());
  if (!j) return;
  float length = std::max(distance_, b2_linearSlop);
  if (frequency_ > 0) {
    SetRange(j, length, 0.0f, b2_maxFloat);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, frequency_, std::max(dampingRatio_, 0.0f), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
  } else {
    SetRange(j, length, length, length);
    j->SetStiffness(0);
    j->SetDamping(0);
  }
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void SpringJoint2D::SetDistance(float distance) {
  distance_ = std::max(distance, 0.0f);
  autoConfigureDistance_ = false;
  ApplySpring();
}

void SpringJoint2D::SetAutoConfigureDistance(bool value) {
  autoConfigureDistance_ = value;
  Rebuild();
}

void SpringJoint2D::SetFrequency(float hz) {
  frequency_ = std::max(hz, 0.0f);
  ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
  dampingRatio_ = std::max(ratio, 0.0f);
  ApplySpring();
}

}  // namespace engine
