// A pin between two bodies that lets them turn about the anchor, with optional angle limits
// (rewritable at any time, effective from the next step) and a motor.
// jointAngle is the connected body's angle relative to this body's, measured from the angle
// they had when the joint was made (the reference angle).
#pragma once

#include "engine/physics/joint2d.h"
#include "engine/physics/physics_types.h"

namespace engine {

class HingeJoint2D final : public AnchoredJoint2D {
 public:
  const char* TypeName() const override { return "HingeJoint2D"; }

  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool value);
  // Degrees; a min above the max is swapped.
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(JointAngleLimits2D limits);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool value);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D motor);

  float referenceAngle() const;  // degrees
  float jointAngle() const;      // degrees
  float jointSpeed() const;      // degrees per second

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body* own, b2Body* other) override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  bool useLimits_ = false;
  JointAngleLimits2D limits_{0, 359};
  bool useMotor_ = false;
  JointMotor2D motor_;
};

}  // namespace engine
