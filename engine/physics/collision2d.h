// What a solid contact tells each of the two objects in OnCollisionEnter2D.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
  Vec2 point;            // world position
  Vec2 normal;           // from the other collider into this one
  float separation = 0;  // negative when the shapes overlap
};

// Seen from one side of the contact: `collider` is the OTHER collider, `otherCollider` this
// object's own one. The pointers are valid during the call only.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;       // the other collider's body (null when static)
  Rigidbody2D* otherRigidbody = nullptr;  // this side's body
  GameObject* gameObject = nullptr;       // the other collider's object; its tag() names it
  std::vector<ContactPoint2D> contacts;
  Vec2 relativeVelocity;                  // the other's velocity minus this side's, at impact

  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
