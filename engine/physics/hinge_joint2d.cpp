/*
 * Pins two bodies with a Box2D revolute joint, converting between the degrees of the fields and
 * Box2D's radians. The setters store a value and, if a joint exists, change it in place.
 * CreateJoint reads the stored values, so settings made without a joint take effect when the next
 * one is made.
 */
#include "engine/physics/hinge_joint2d.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

JointAngleLimits2D Ordered(JointAngleLimits2D l) {
  if (l.min > l.max) std::swap(l.min, l.max);
  return l;
}

}  // namespace

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body* own, b2Body* other) {
  Anchors anchors = ResolveAnchors(own, other);
  b2RevoluteJointDef def;
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = B2(anchors.localA);
  def.localAnchorB = B2(anchors.localB);
  // Makes the joint angle start at 0: with the bodies at 10 and 40 degrees the reference is 30,
  // and turning the second to 55 reads as 15. A rebuild measures it again, so the limits then
  // count from the new pose.
  def.referenceAngle = other->GetAngle() - own->GetAngle();
  def.enableLimit = useLimits_;
  def.lowerAngle = limits_.min * kDeg2Rad;
  def.upperAngle = limits_.max * kDeg2Rad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDeg2Rad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  def.collideConnected = enableCollision();
  return world.CreateJoint(&def);
}

void HingeJoint2D::SetUseLimits(bool value) {
  useLimits_ = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->EnableLimit(value);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
  limits_ = Ordered(limits);
  // Box2D asserts that lower <= upper, so the ordered field is sent, not the argument: {30, -30}
  // arrives as -30 to 30.
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->SetLimits(limits_.min * kDeg2Rad, limits_.max * kDeg2Rad);
}

void HingeJoint2D::SetUseMotor(bool value) {
  useMotor_ = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->EnableMotor(value);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
  motor_ = motor;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) {
    j->SetMotorSpeed(motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
  }
}

float HingeJoint2D::referenceAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  return j ? j->GetReferenceAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

}  // namespace engine
