// The 2D physics world of a World. On every fixed step it reads transform changes into the
// bodies, steps Box2D, writes the moved bodies back to their transforms and then delivers the
// contacts of that step to components (OnTriggerEnter2D / OnTriggerExit2D / OnCollisionEnter2D).
// It also answers ray, line and overlap queries.
//
//   auto& physics = Physics2D::Of(world);  // added as a service on first use
//   if (RaycastHit2D hit = physics.Raycast(origin, direction, 10, LayerBit(8)))
//     Use(hit.collider->gameObject()->tag(), hit.point);
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_types.h"

class b2Body;
class b2World;

namespace engine {

struct BodyLink;
class FrameCache;
class Joint2D;

class Physics2D final : public System {
 public:
  static constexpr int kAllLayers = -1;
  // What queries look at unless told otherwise: every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~LayerBit(layers::kIgnoreRaycast);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Before other systems' fixed steps, so they see this step's poses and contacts.
  static constexpr int kOrder = -100;

  explicit Physics2D(World& world);
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // The world's physics. Add it at start-up; it is added here on first use otherwise.
  static Physics2D& Of(World& world);

  int order() const override { return kOrder; }
  void FixedStep(float dt) override;
  void OnObjectDestroyed(GameObject* go) override;
  // A collider, joint or body whose destroy is requested (or any of a destroyed object's) leaves
  // the Box2D world at once, so later steps of the same frame do not see it: colliders lose their
  // shapes, joints on it or connected to its body let go.
  void OnDestroyRequested(Object* object) override;

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);  // default (0, -9.81)

  int velocityIterations = 8;
  int positionIterations = 3;
  bool queriesHitTriggers = true;       // queries see trigger colliders
  bool queriesStartInColliders = true;  // a ray starting inside a collider hits it at distance 0

  // --- queries (colliders of objects pending destroy are skipped) ---
  // Nearest hit along the ray; an infinite distance is cut at 10 km.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                       int layerMask = kDefaultRaycastLayers) const;
  // The same, passing over `ignore` as if it were not there (a beam that carries a collider
  // along itself); the next collider behind it can still be hit.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask, const Collider2D* ignore) const;
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                       int layerMask = kDefaultRaycastLayers) const;
  // Nearest hit on the segment from `start` to `end`.
  RaycastHit2D Linecast(Vec2 start, Vec2 end, int layerMask = kDefaultRaycastLayers) const;
  Collider2D* OverlapPoint(Vec2 point, int layerMask = kDefaultRaycastLayers) const;
  Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers) const;
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers) const;

  // --- collision filters (they apply to triggers too) ---
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Touching after the last step: a solid contact or a trigger overlap between the two.
  bool IsTouching(const Collider2D* a, const Collider2D* b) const;

  // Reads every transform change into its body now; the step does this itself first.
  void SyncTransforms();

  // --- interpolated drawing ---
  // On, each step remembers the poses it started from, so a frame drawn between two steps can
  // show bodies part way (a 60 Hz display over 50 steps a second otherwise shows every fifth
  // frame unchanged). Off (the default, and headless), drawing shows the physics pose exactly.
  void SetInterpolation(bool on);
  bool interpolation() const { return interpolate_; }
  // Puts every body that moved in the last step at `fraction` (0..1) of the way from its pose
  // before that step to its pose after it; a body game code has moved since stays where it is.
  // RestorePoses puts every transform back exactly, so physics never sees the drawn poses.
  void ShowInterpolated(float fraction);
  void RestorePoses();

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class Joint2D;
  struct Impl;
  struct Callbacks;

  // For the components of this module.
  b2World& b2world();
  b2Body* groundBody();  // static body at the origin: the other end of joints to the world
  void AddLink(BodyLink* link);
  void RemoveLink(BodyLink* link);
  void SyncLink(BodyLink& link);  // teleports the body when game code moved its transform
  void SyncLink(BodyLink& link, FrameCache& frames);
  bool ShouldCollide(const Collider2D& a, const Collider2D& b) const;
  void Refilter(Collider2D& c);
  // The collider lost its shapes for good (disabled or destroyed): trigger exits now, unless
  // `report` is false (the collider is being freed and nobody may hear of it any more).
  void OnColliderRemoved(Collider2D* c, bool report = true);
  void OnColliderDestroyed(Collider2D* c);  // and forget its ignore pairs
  // The joints that hold `rb`'s body: its own and those of bodies connected to it.
  static void CollectJoints(Rigidbody2D* rb, std::vector<Handle<Joint2D>>& out);
  void ListTrigger(Collider2D* c, bool listed);

  // Step parts.
  void ApplyMoves(float dt);
  void WriteBack();
  void FindStaticTriggerOverlaps();
  void UpdateContactPairs();
  void DispatchQueuedEvents();

  void RememberPreviousPoses();

  World& world_;
  std::unique_ptr<Impl> impl_;
  bool interpolate_ = false;
  struct SavedPose {
    Transform* transform;
    Vec3 localPosition;
    float localRotation;
  };
  std::vector<SavedPose> saved_;
};

}  // namespace engine
