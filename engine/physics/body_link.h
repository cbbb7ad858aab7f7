// Internal to engine/physics: the tie between one Box2D body and the GameObject whose transform
// it follows. A Rigidbody2D owns one; a collider without a Rigidbody2D owns one for its own
// static body.
#pragma once

#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/transform.h"

class b2Body;

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// World pose of a transform as the physics world sees it.
struct WorldPose {
  Vec2 position;
  float rotation = 0;  // degrees
  Vec2 scale{1, 1};    // lossy scale
};

struct BodyLink {
  static constexpr size_t kNotListed = static_cast<size_t>(-1);

  b2Body* body = nullptr;
  GameObject* owner = nullptr;
  Rigidbody2D* rigidbody = nullptr;       // null for a collider's own static body
  Collider2D* staticCollider = nullptr;   // the collider owning that static body
  WorldPose synced;                       // the transform's pose when the body last matched it
  WorldPose previous;                     // the pose before the last step (interpolated drawing)
  bool hasPrevious = false;
  // A non-dynamic body that moved, changed shape or kind since the last trigger-overlap pass.
  bool moved = true;
  size_t index = kNotListed;              // position in Physics2D's list
};

// The world frame of a parent object, as its children's poses need it.
struct ParentFrame {
  const GameObject* parent = nullptr;  // null: the world itself
  Affine2 toWorld;
  float rotation = 0;  // the parent's world rotation
  float turn = 1;      // -1 when an odd number of ancestors is mirrored
  Vec2 scale{1, 1};    // the parent's lossy scale

  static ParentFrame Of(const GameObject* parent);
  const Affine2& toLocal() const;  // computed on first use

 private:
  mutable Affine2 toLocal_;
  mutable bool hasToLocal_ = false;
};

// Reads the world pose of `t` (position, z rotation, lossy scale).
WorldPose ReadWorldPose(const Transform& t);
WorldPose ReadWorldPose(const Transform& t, const ParentFrame& frame);
// Places `t` at a world position and rotation, keeping its z and scale.
void WriteWorldPose(Transform& t, Vec2 position, float rotationDeg);
void WriteWorldPose(Transform& t, Vec2 position, float rotationDeg, const ParentFrame& frame);

// Parent frames for a pass over many bodies: siblings share one computation. Valid while no
// ancestor's transform changes; call Forget() after writing an object that has children.
class FrameCache {
 public:
  const ParentFrame& For(const GameObject* parent) {
    if (!parent) return root_;  // roots need no frame and do not evict the cached one
    if (!valid_ || frame_.parent != parent) {
      frame_ = ParentFrame::Of(parent);
      valid_ = true;
    }
    return frame_;
  }
  void Forget() { valid_ = false; }

 private:
  ParentFrame root_;
  ParentFrame frame_;
  bool valid_ = false;
};

}  // namespace engine
