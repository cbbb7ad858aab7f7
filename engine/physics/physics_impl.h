// Internal to engine/physics: the state behind Physics2D, shared by its .cpp files (step and
// sync, contact pairs and dispatch, trigger overlaps of non-dynamic bodies, queries).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/body_link.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"

class b2Body;
class b2World;

namespace engine {

class Collider2D;

// Two colliders touching after a step, ordered by instance id. The pointers stay valid while the
// pair is listed: a collider that loses its shapes takes its pairs out of every list.
struct ColliderPair {
  uint64_t lo = 0, hi = 0;
  Collider2D* a = nullptr;  // the one with id `lo`
  Collider2D* b = nullptr;
  bool trigger = false;
  bool operator<(const ColliderPair& o) const {
    if (lo != o.lo) return lo < o.lo;
    if (hi != o.hi) return hi < o.hi;
    return trigger < o.trigger;
  }
  bool operator==(const ColliderPair& o) const { return lo == o.lo && hi == o.hi && trigger == o.trigger; }
  static ColliderPair Of(Collider2D* x, Collider2D* y, bool trigger);
};

// A solid contact as Box2D began it during the step: impact data for OnCollisionEnter2D.
struct BeganContact {
  Collider2D* a = nullptr;  // Box2D's fixture A
  Collider2D* b = nullptr;
  Vec2 points[2];
  float separations[2] = {0, 0};
  int pointCount = 0;
  Vec2 normal;            // from a to b
  Vec2 relativeVelocity;  // b's minus a's at the first point
};

struct ContactEvent {
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  Kind kind = Kind::TriggerEnter;
  Handle<Collider2D> a, b;
  // CollisionEnter only, seen from a.
  std::vector<ContactPoint2D> contacts;  // normals from b into a
  Vec2 relativeVelocity;                 // b's minus a's
};

struct Physics2D::Impl {
  std::unique_ptr<b2World> world;
  std::unique_ptr<Callbacks> callbacks;
  b2Body* ground = nullptr;
  std::vector<BodyLink*> links;

  // Filters.
  uint32_t layerCollides[32];  // bit j of entry i: layer i collides with layer j
  std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;

  // Colliders with trigger shapes, so a moving solid shape need not search the broad phase.
  std::vector<Collider2D*> triggers;

  // Contacts.
  std::vector<BeganContact> began;          // recorded by Box2D's listener during the step
  std::vector<ColliderPair> staticPairs;    // trigger overlaps between non-dynamic bodies
  std::vector<ColliderPair> touching;       // every touching pair after the last step
  std::vector<ColliderPair> scratch;
  std::vector<ContactEvent> queue;
  bool dispatching = false;

  // Step scratch.
  struct Writeback {
    BodyLink* link;
    int depth;
  };
  std::vector<Writeback> writebacks;

  Impl();
  ~Impl();
};

}  // namespace engine
