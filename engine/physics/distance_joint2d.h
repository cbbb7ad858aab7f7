// Joints that keep the two anchors at a distance: rigidly or as a rope (DistanceJoint2D), or
// through a spring (SpringJoint2D) — the way a stretchy arm holds a heavy body without the
// chain stretching.
#pragma once

#include "engine/physics/joint2d.h"

namespace engine {

class DistanceJoint2D final : public AnchoredJoint2D {
 public:
  DistanceJoint2D() : AnchoredJoint2D(false) {}
  const char* TypeName() const override { return "DistanceJoint2D"; }

  // Setting a distance turns autoConfigureDistance off.
  float distance() const { return distance_; }
  void SetDistance(float distance);
  // When on (the default) the distance is the anchors' distance when the joint is made.
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool value);
  // A rope: the anchors may come closer, never farther apart.
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool value);

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body* own, b2Body* other) override;

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  void ApplyLengths();
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
  bool maxDistanceOnly_ = false;
};

class SpringJoint2D final : public AnchoredJoint2D {
 public:
  SpringJoint2D() : AnchoredJoint2D(false) {}
  const char* TypeName() const override { return "SpringJoint2D"; }

  float distance() const { return distance_; }
  void SetDistance(float distance);  // turns autoConfigureDistance off
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool value);
  // Oscillation frequency in Hz (0: rigid) and damping ratio (0: none, 1: critical).
  float frequency() const { return frequency_; }
  void SetFrequency(float hz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float ratio);

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body* own, b2Body* other) override;
  void OnMassChanged() override { ApplySpring(); }

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  void ApplySpring();
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
  float frequency_ = 1;
  float dampingRatio_ = 0;
};

}  // namespace engine
