// A body the physics world moves: dynamic (forces, gravity, contacts), kinematic (moved by game
// code: its transform, MovePosition or a velocity) or static. Colliders on this object and on
// its children without a body of their own become its shapes.
//
//   rb->SetBodyType(RigidbodyType2D::Dynamic);
//   rb->SetGravityScale(2.2f);
//   rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX);  // replaces the whole set
//   kinematicHand->MovePosition(target);                           // reached in one step
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/body_link.h"
#include "engine/physics/physics_types.h"

class b2Body;
class b2Joint;

namespace engine {

class Collider2D;
class Physics2D;
class TypeRegistry;

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;
  const char* TypeName() const override { return "Rigidbody2D"; }

  // Changeable at any time; joints and colliders stay.
  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  // A body that is not simulated has no contacts and does not move; it keeps its joints.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool value);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // Mass in kg; with useAutoMass the colliders' density and area decide it instead.
  float mass() const;
  void SetMass(float kg);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool value);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D constraints);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSecond);

  // The body's pose (its object's world position and rotation). Setting it teleports now.
  Vec2 position() const;
  void SetPosition(Vec2 p);
  float rotation() const;  // degrees
  void SetRotation(float deg);
  Vec2 worldCenterOfMass() const;

  // Reaches `p` / `deg` during the next step: a kinematic body gets the velocity that gets it
  // there, so contacts behave; the velocity it had before comes back after that step.
  void MovePosition(Vec2 p);
  void MoveRotation(float deg);
  // Where the next step leaves a kinematic body: the point last given to MovePosition since the
  // previous step, else where it is. Frames come more often than steps, so a per-frame mover
  // starts its next move from here rather than from a pose the step has not reached yet.
  Vec2 PendingPosition() const { return hasMovePosition_ ? movePosition_ : position(); }

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;
  friend class Collider2D;
  friend class Joint2D;
  friend void RegisterPhysicsComponents(TypeRegistry& types);

  b2Body* EnsureBody();  // made from the fields the first time anything needs it
  // Joints first, then the body; colliders on it move to static bodies when `rehomeColliders`.
  void DestroyBody(bool rehomeColliders);
  void ApplyMass();      // after anything that made Box2D recompute the mass
  void ApplyConstraints();
  void OnTeleported();   // position locks follow a body that was moved by hand
  void AttachCollider(Collider2D* c);
  void DetachCollider(Collider2D* c);
  void AdoptColliders(); // colliders below this object that now belong to this body
  Vec2 FrozenVelocity(Vec2 v) const;
  BodyLink& link() { return link_; }

  // Fields (prefab).
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  bool useAutoMass_ = false;
  float mass_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;

  // Runtime.
  Physics2D* physics_ = nullptr;
  BodyLink link_;
  b2Joint* positionLock_ = nullptr;  // keeps a frozen x and/or y in place
  std::vector<Collider2D*> colliders_;
  Vec2 startVelocity_;               // set before the body exists
  float startAngularVelocity_ = 0;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vec2 movePosition_;
  float moveRotation_ = 0;
  bool restoreVelocity_ = false;
  bool snapToMove_ = false;          // kinematic: land exactly on the target after the step
  Vec2 velocityBeforeMove_;
  float angularVelocityBeforeMove_ = 0;
};

}  // namespace engine
