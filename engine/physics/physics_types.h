// Value types of the 2D physics module: body kinds, constraint sets, force modes, joint settings
// and query results. Units: metres, kilograms, seconds; angles in degrees.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

// A set of frozen degrees of freedom; combine with | and replace the whole set at once.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = 3,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
// True when every flag of `flags` is in `set`.
constexpr bool HasConstraints(RigidbodyConstraints2D set, RigidbodyConstraints2D flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) == static_cast<int>(flags);
}

enum class ForceMode2D : int { Force = 0, Impulse = 1 };

// Hinge angle range in degrees, relative to the angle the two bodies had when the joint was made.
struct JointAngleLimits2D {
  float min = 0;
  float max = 0;
  constexpr bool operator==(const JointAngleLimits2D&) const = default;
};

// Hinge motor: target speed in degrees per second, with at most this torque (N·m).
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
  constexpr bool operator==(const JointMotor2D&) const = default;
};

// One hit of a ray or line cast. Reads as false when nothing was hit. The pointers are valid
// during the current call only.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // the collider's attached body; null for a static collider
  Vec2 point;
  Vec2 normal;          // surface normal at the hit, facing the ray
  float distance = 0;   // from the origin along the ray
  float fraction = 0;   // distance / cast length
  explicit operator bool() const { return collider != nullptr; }
};

// Layer masks are ints with one bit per layer (0..31).
constexpr int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }

}  // namespace engine
