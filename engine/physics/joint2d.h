// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and ties that body to
// `connectedBody`, or to a fixed point of the world when there is none. The joint exists while
// the component is enabled and both bodies exist; it survives body type changes, and it goes
// away (before the body) when the connected body's object is destroyed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class Physics2D;
class Rigidbody2D;
class TypeRegistry;

class Joint2D : public Component {
 public:
  ~Joint2D() override;

  Rigidbody2D* attachedRigidbody() const;  // the body on this object
  Rigidbody2D* connectedBody() const;
  void SetConnectedBody(Rigidbody2D* body);
  // Whether the two joined bodies still collide with each other (default false).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);
  // True while the joint holds.
  bool isConnected() const { return joint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Makes the Box2D joint between the two (already placed) bodies; `other` is the world's
  // ground body when there is no connected body.
  virtual b2Joint* CreateJoint(b2World& world, b2Body* own, b2Body* other) = 0;
  // A body's mass changed (springs derive their stiffness from it).
  virtual void OnMassChanged() {}
  b2Joint* joint() const { return joint_; }
  // Makes the joint again after a change Box2D cannot apply in place.
  void Rebuild();

 private:
  friend class Physics2D;
  friend class Rigidbody2D;
  friend void RegisterPhysicsComponents(TypeRegistry& types);

  void Create();
  void Drop();         // destroys the Box2D joint now
  void ForgetJoint();  // Box2D destroyed it along with a body

  Handle<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  Physics2D* physics_ = nullptr;
  b2Joint* joint_ = nullptr;
};

// A joint with an anchor point on each body.
class AnchoredJoint2D : public Joint2D {
 public:
  // Hinges pin at the anchor (auto connected anchor on); distance joints default to the
  // connected body's origin (off).
  explicit AnchoredJoint2D(bool autoConfigureConnectedAnchor = true)
      : autoConfigureConnectedAnchor_(autoConfigureConnectedAnchor) {}

  // In this object's local space.
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  // In the connected object's local space, or a world point when connected to nothing.
  // Setting it turns autoConfigureConnectedAnchor off.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 anchor);
  // When on, the connected anchor is put where the anchor is when the joint is made.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool value);

 protected:
  struct Anchors {
    Vec2 localA, localB;  // in Box2D body space
    Vec2 worldA, worldB;
  };
  // Resolves both anchors for the bodies about to be joined (writes the auto connected anchor).
  Anchors ResolveAnchors(b2Body* own, b2Body* other);

 private:
  friend void RegisterPhysicsComponents(TypeRegistry& types);
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_;
};

}  // namespace engine
