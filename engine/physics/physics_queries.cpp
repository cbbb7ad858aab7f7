// Ray, line and overlap queries of Physics2D.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {

constexpr float kLongestCast = 10000.0f;  // "infinite" rays: far beyond any level

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

// Each fixture's user data is read as its Collider2D pointer, so anything that creates fixtures in
// this world must store that pointer, or zero for a fixture that queries should pass over.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

struct QueryFilter {
  int layerMask;
  bool hitTriggers;
  const Collider2D* skip = nullptr;  // never reported (a caster's own collider)
  // The collider of `f` when the query may report it.
  Collider2D* Accept(b2Fixture* f) const {
    Collider2D* c = ColliderOf(f);
    // The null test has to come first, because the later tests read the collider's game object.
    if (!c || c == skip || c->gameObject()->pendingDestroy()) return nullptr;
    if (!(layerMask & LayerBit(c->gameObject()->layer()))) return nullptr;
    if (f->IsSensor() && !hitTriggers) return nullptr;
    return c;
  }
};

// Calls `fn(fixture, collider)` for every accepted fixture whose broad-phase box meets `box`.
template <class Fn>
void ForEachInBox(const b2World& world, const b2AABB& box, const QueryFilter& filter, Fn&& fn) {
  struct Cb final : b2QueryCallback {
    const QueryFilter* filter;
    Fn* fn;
    bool ReportFixture(b2Fixture* f) override {
      // The value of `fn` goes straight back to Box2D: true continues the search and false ends
      // it. A rejected fixture returns true, so it cannot hide the ones behind it.
      if (Collider2D* c = filter->Accept(f)) return (*fn)(f, c);
      return true;
    }
  } cb;
  cb.filter = &filter;
  cb.fn = &fn;
  world.QueryAABB(&cb, box);
}

// A box of one b2_linearSlop to each side of the point. It only gathers candidates, so callers
// still need an exact TestPoint.
b2AABB PointBox(Vec2 p) {
  b2AABB box;
  box.lowerBound = B2(p) - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = B2(p) + b2Vec2(b2_linearSlop, b2_linearSlop);
  return box;
}

// Box2D reports ray hits in no particular order, and a collider made of several fixtures can be
// hit several times. Sorting first makes the first entry of a collider its nearest: A at 3, B at
// 1, A at 2 becomes B at 1, A at 2.
void KeepNearestPerCollider(std::vector<RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.distance < y.distance; });
  std::vector<RaycastHit2D> kept;
  for (const RaycastHit2D& h : hits)
    if (std::none_of(kept.begin(), kept.end(), [&](const RaycastHit2D& k) { return k.collider == h.collider; }))
      kept.push_back(h);
  hits.swap(kept);
}

}  // namespace

namespace {

// Every hit of the ray (`all`, into `out`) or only the nearest (returned; `out` untouched), so
// that a single cast allocates nothing.
RaycastHit2D CastRay(const b2World& world, Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter,
                     bool startInColliders, bool all, std::vector<RaycastHit2D>* out) {
  Vec2 dir = direction.Normalized();
  // NaN needs its own test because std::max and std::min below would pass it through.
  if (dir == Vec2{} || std::isnan(distance)) return {};
  // A negative distance becomes 0 and infinity becomes 10000, which keeps the end point of the ray
  // finite.
  float length = std::min(std::max(distance, 0.0f), kLongestCast);

  if (startInColliders) {
    RaycastHit2D inside;
    // Box2D's ray cast does not report a convex shape that the ray starts inside, so those are
    // found here by a point test. Their distance and fraction stay 0, and the normal points back
    // along the ray.
    ForEachInBox(world, PointBox(origin), filter, [&](b2Fixture* f, Collider2D* c) {
      if (!f->TestPoint(B2(origin))) return true;
      RaycastHit2D h;
      h.collider = c;
      h.rigidbody = c->attachedRigidbody();
      h.point = origin;
      h.normal = -dir;
      if (all) out->push_back(h);
      if (!inside) inside = h;
      // A single cast stops at the first containing collider, as nothing can be nearer than
      // distance 0.
      return all;
    });
    if (!all && inside) return inside;
  }
  // Box2D needs a ray of non-zero length, so one this short ends here.
  if (length < b2_linearSlop * 0.01f) return {};

  struct Cb final : b2RayCastCallback {
    const QueryFilter* filter;
    std::vector<RaycastHit2D>* out;
    bool all;
    float length;
    RaycastHit2D best;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = filter->Accept(f);
      if (!c) return -1;  // not this one: go on unclipped
      RaycastHit2D h;
      h.collider = c;
      h.rigidbody = c->attachedRigidbody();
      h.point = V2(point);
      h.normal = V2(normal);
      h.fraction = fraction;
      h.distance = fraction * length;
      if (all) {
        out->push_back(h);
        return 1;
      }
      // No comparison is needed: returning the fraction clips the ray there. With length 10, a hit
      // at fraction 0.6 (distance 6) can only be replaced by a nearer one, such as 0.2 (distance
      // 2).
      best = h;
      return fraction;  // clip: only nearer hits from now on
    }
  } cb;
  cb.filter = &filter;
  cb.out = out;
  cb.all = all;
  cb.length = length;
  world.RayCast(&cb, B2(origin), B2(origin + dir * length));
  if (all) KeepNearestPerCollider(*out);
  return cb.best;
}

}  // namespace

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const {
  return CastRay(*impl_->world, origin, direction, distance, {layerMask, queriesHitTriggers},
                 queriesStartInColliders, false, nullptr);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                const Collider2D* ignore) const {
  return CastRay(*impl_->world, origin, direction, distance, {layerMask, queriesHitTriggers, ignore},
                 queriesStartInColliders, false, nullptr);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) const {
  std::vector<RaycastHit2D> hits;
  CastRay(*impl_->world, origin, direction, distance, {layerMask, queriesHitTriggers}, queriesStartInColliders, true,
          &hits);
  return hits;
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, int layerMask) const {
  Vec2 d = end - start;
  float length = d.Length();
  // A zero-length line can only start inside something.
  Vec2 dir = length > 0 ? d : Vec2{1, 0};
  // `dir` is not unit length here; CastRay normalizes it and takes the reach from `length`.
  return CastRay(*impl_->world, start, dir, length, {layerMask, queriesHitTriggers}, queriesStartInColliders, false,
                 nullptr);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) const {
  Collider2D* found = nullptr;
  ForEachInBox(*impl_->world, PointBox(point), {layerMask, queriesHitTriggers}, [&](b2Fixture* f, Collider2D* c) {
    if (!f->TestPoint(B2(point))) return true;
    // The first containing collider wins, so with several at the point the choice follows
    // broad-phase order.
    found = c;
    return false;
  });
  return found;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) const {
  std::vector<Collider2D*> found;
  // Written as a negation so that NaN is refused along with negative radii.
  if (!(radius >= 0)) return found;
  b2CircleShape circle;
  circle.m_p = B2(center);
  circle.m_radius = std::max(radius, b2_linearSlop);
  b2Transform identity;
  // The circle's centre is already in world coordinates, hence the identity transform.
  identity.SetIdentity();
  b2AABB box;
  circle.ComputeAABB(&box, identity, 0);
  ForEachInBox(*impl_->world, box, {layerMask, queriesHitTriggers}, [&](b2Fixture* f, Collider2D* c) {
    // A collider with several fixtures is listed once.
    if (std::find(found.begin(), found.end(), c) != found.end()) return true;
    // A chain shape has one child per edge, and each has to be tested.
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
      if (b2TestOverlap(&circle, 0, f->GetShape(), i, identity, f->GetBody()->GetTransform())) {
        found.push_back(c);
        break;
      }
    return true;
  });
  return found;
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) const {
  std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask);
  // This is the first collider found, not the one nearest to the centre.
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
