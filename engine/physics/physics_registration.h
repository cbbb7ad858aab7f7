// Registers the physics components and their fields with a TypeRegistry, so prefabs can carry
// them and World::Instantiate can copy them:
//   Rigidbody2D: bodyType ("Dynamic" | "Kinematic" | "Static" or 0..2), simulated, useAutoMass,
//     mass, linearDrag, angularDrag, gravityScale, constraints (an int, a name, "A|B" or a list of
//     names: "FreezePositionX", "FreezePositionY", "FreezeRotation", "FreezePosition", "FreezeAll")
//   every collider: offset, isTrigger, friction, bounciness, density; BoxCollider2D: size,
//     edgeRadius; CircleCollider2D: radius; PolygonCollider2D: points; EdgeCollider2D: points,
//     edgeRadius
//   every joint: connectedBody (a reference to an object with a Rigidbody2D), enableCollision,
//     anchor, connectedAnchor, autoConfigureConnectedAnchor; HingeJoint2D: useLimits, limits
//     ({"min": a, "max": b} or [a, b]), useMotor, motor ({"motorSpeed": s, "maxMotorTorque": t});
//     DistanceJoint2D: distance, autoConfigureDistance, maxDistanceOnly; SpringJoint2D: distance,
//     autoConfigureDistance, frequency, dampingRatio
#pragma once

#include "engine/core/reflect.h"
#include "engine/physics/physics_types.h"

namespace engine {

void RegisterPhysicsComponents(TypeRegistry& types);

// Field readers for the physics value types (found by argument-dependent lookup).
bool ReadField(const FieldReader& r, LoadContext& ctx, RigidbodyType2D& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, RigidbodyConstraints2D& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, JointAngleLimits2D& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, JointMotor2D& out);

}  // namespace engine
