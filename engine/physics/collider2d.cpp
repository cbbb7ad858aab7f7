/*
 * Turns the local geometry of a collider into Box2D fixtures and answers point and bounds queries
 * from them. Build picks the body, either that of the nearest Rigidbody2D or a static one of the
 * collider's own, syncs it with its transform, then replaces the fixtures. The setters store a
 * value and go through ShapeChanged to the same Build. Remove undoes it all and has the trigger
 * exits reported. Fixtures must go before the body that carries them, since Box2D frees them along
 * with it.
 */
#include "engine/physics/collider2d.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

// Box2D gives polygons and edges a thin skin for robust contacts; it is not part of the shape the
// game sees (closest points, bounds). A radius larger than the skin is a real rounded edge.
float VisibleRadius(const b2Shape& s) {
  if (s.GetType() == b2Shape::e_circle) return s.m_radius;
  // Build never stores less than b2_polygonRadius, so an edge radius at or below the skin reads as
  // 0 here. The 0.1% margin absorbs float rounding.
  return s.m_radius > b2_polygonRadius * 1.001f ? s.m_radius : 0.0f;
}

// Points closer than Box2D's weld distance count as one; a polygon needs three and some area.
bool MakePolygon(const Vec2* points, int count, const Affine2& toBody, float radius, b2PolygonShape& out) {
  b2Vec2 v[b2_maxPolygonVertices];
  int n = 0;
  const float weld = 0.5f * b2_linearSlop;
  for (int i = 0; i < count && n < b2_maxPolygonVertices; ++i) {
    b2Vec2 p = B2(toBody.Apply(points[i]));
    bool near = false;
    for (int j = 0; j < n && !near; ++j) near = b2DistanceSquared(p, v[j]) < weld * weld;
    if (!near) v[n++] = p;
  }
  // b2PolygonShape::Set asserts on degenerate input, so such shapes are refused here and the
  // caller can report them.
  if (n < 3) return false;
  float area2 = 0;
  // Twice the signed area. A mirrored transform flips the sign, hence the abs below: a unit square
  // sums to 2 or -2, and its area is 1 either way.
  for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
  if (std::abs(area2) * 0.5f <= b2_linearSlop * b2_linearSlop) return false;
  out.Set(v, n);
  out.m_radius = std::max(b2_polygonRadius, radius);
  return true;
}

}  // namespace

Collider2D::~Collider2D() {
  if (physics_) {
    physics_->ListTrigger(this, false);
    // Passing false keeps exit events from being queued, so this call runs no hooks on a
    // half-destroyed collider.
    physics_->OnColliderRemoved(this, false);  // no pair may keep pointing here
  }
  DestroyFixtures();
  DestroyOwnBody();
  if (attached_) attached_->DetachCollider(this);
}

Rigidbody2D* Collider2D::FindRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody2D>(); }

// Null until the first Build and again after Remove.
BodyLink* Collider2D::bodyLink() {
  if (attached_) return &attached_->link_;
  return ownLink_.body ? &ownLink_ : nullptr;
}

void Collider2D::OnEnable() { Build(); }
void Collider2D::OnDisable() { Remove(); }

void Collider2D::OnDestroy() {
  Remove();
  // Remove has already told the exits; this also drops the ignored pairs that name this collider's
  // id.
  if (physics_) physics_->OnColliderDestroyed(this);
}

void Collider2D::CreateOwnBody() {
  WorldPose pose = ReadWorldPose(transform());
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = B2(pose.position);
  def.angle = pose.rotation * kDeg2Rad;
  // Box2D keeps the address of a member, so the collider must stay where it is in memory while the
  // body exists.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&ownLink_);
  ownLink_.body = physics_->b2world().CreateBody(&def);
  ownLink_.owner = gameObject();
  ownLink_.rigidbody = nullptr;
  ownLink_.staticCollider = this;
  ownLink_.synced = pose;
  ownLink_.moved = true;
  physics_->AddLink(&ownLink_);
}

void Collider2D::DestroyOwnBody() {
  // DestroyBody would free fixtures that fixtures_ still lists, so callers run DestroyFixtures
  // first.
  if (!ownLink_.body || !physics_) return;
  physics_->RemoveLink(&ownLink_);
  physics_->b2world().DestroyBody(ownLink_.body);
  ownLink_.body = nullptr;
}

void Collider2D::DestroyFixtures() {
  // Asks the fixture for its body, because during a change of Rigidbody2D the old fixtures still
  // sit on the previous one.
  for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);  // wakes what touched it
  fixtures_.clear();
}

void Collider2D::ForgetFixture(b2Fixture* f) { std::erase(fixtures_, f); }

// Does not call OnColliderRemoved, so touching pairs outlive the swap of fixtures and a rebuild
// causes no exit and enter by itself.
void Collider2D::Build() {
  Physics2D& physics = Physics2D::Of(world());
  physics_ = &physics;
  Rigidbody2D* rb = FindRigidbody();
  BodyLink* link;
  if (rb) {
    rb->EnsureBody();
    link = &rb->link_;
  } else {
    if (!ownLink_.body) CreateOwnBody();
    link = &ownLink_;
  }
  physics.SyncLink(*link);  // a scale change rebuilds us in there; this build supersedes it
  DestroyFixtures();
  // A static body left from the time before a Rigidbody2D was found; its fixtures were destroyed
  // just above.
  if (rb) DestroyOwnBody();
  if (attached_ != rb) {
    if (Rigidbody2D* old = attached_) {
      old->DetachCollider(this);
      attached_ = nullptr;
      // The old body has to recompute its mass without this collider's fixtures.
      old->ApplyMass();
    }
    attached_ = rb;
    if (rb) rb->AttachCollider(this);
  }

  // Shapes go into body space through the owner's transform (which the body matches once synced).
  WorldPose owner = ReadWorldPose(link->owner->transform());
  // The owner's scale is left out of the inverse because a Box2D body has none; it must end up in
  // the points. With the owner at (10, 0) and scale 2, its local point (1, 0) is (12, 0) in the
  // world and (2, 0) on the body.
  Affine2 toBody = Affine2::TRS(owner.position, owner.rotation, {1, 1}).Inverse() * transform().localToWorld();
  // A circle cannot become an ellipse, so the larger stretch wins: scale (2, 3) turns a radius of
  // 0.5 into 1.5.
  float radiusScale = std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d));

  ShapeList& shapes = shapes_;  // kept: a shape rebuilt every frame reuses its storage
  shapes.Clear();
  BuildShapes(shapes);
  b2FixtureDef def;
  def.friction = friction_;
  def.restitution = bounciness_;
  def.density = isTrigger_ ? 0.0f : std::max(density_, 0.0f);  // triggers add no mass
  def.isSensor = isTrigger_;
  // ColliderOf in contact_pairs.cpp reads this back to map a fixture to its collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  b2Body* body = link->body;
  const char* problem = shapes.problem;
  for (const auto& c : shapes.circles) {
    b2CircleShape s;
    s.m_p = B2(toBody.Apply(c.center));
    s.m_radius = c.radius * radiusScale;
    // Written as a negation so that a NaN radius is refused too, along with zero and negative
    // ones.
    if (!(s.m_radius >= b2_linearSlop)) {
      problem = "the radius is too small to collide";
      continue;
    }
    def.shape = &s;
    // CreateFixture clones the shape, so a local that dies with this iteration is fine.
    fixtures_.push_back(body->CreateFixture(&def));
  }
  for (const auto& p : shapes.polygons) {
    b2PolygonShape s;
    if (!MakePolygon(shapes.points.data() + p.first, p.count, toBody, p.radius * radiusScale, s)) {
      problem = "a part of the shape has no area";
      continue;
    }
    def.shape = &s;
    fixtures_.push_back(body->CreateFixture(&def));
  }
  for (const auto& seg : shapes.segments) {
    Vec2 a = toBody.Apply(seg.a), b = toBody.Apply(seg.b);
    if ((b - a).SqrLength() < b2_linearSlop * b2_linearSlop) continue;  // repeated point
    b2EdgeShape s;
    s.SetTwoSided(B2(a), B2(b));
    s.m_radius = std::max(b2_polygonRadius, seg.radius * radiusScale);
    def.shape = &s;
    fixtures_.push_back(body->CreateFixture(&def));
  }
  // Logged once per collider, since a shape may be rebuilt every frame. If several parts fail, the
  // last reason is the one shown.
  if (problem && !reportedBadShape_) {
    reportedBadShape_ = true;
    log::Error(std::string(TypeName()) + " on " + gameObject()->Path() + ": " + problem + "; that part does not collide");
  }
  physics.ListTrigger(this, isTrigger_ && !fixtures_.empty());
  link->moved = true;
  // Comes last because the mass depends on the fixtures and densities created above.
  if (rb) rb->ApplyMass();
}

void Collider2D::Remove() {
  // Read before the teardown clears all three. A second Remove, as when OnDestroy follows
  // OnDisable, then reports nothing.
  bool had = !fixtures_.empty() || ownLink_.body || attached_;
  if (physics_) physics_->ListTrigger(this, false);
  DestroyFixtures();
  DestroyOwnBody();
  if (Rigidbody2D* rb = attached_) {
    rb->DetachCollider(this);
    attached_ = nullptr;
    rb->ApplyMass();
  }
  // Exit hooks may run inside this call, so it waits until fixtures, body and attachment are gone.
  if (had && physics_) physics_->OnColliderRemoved(this);
}

void Collider2D::ShapeChanged() {
  // On a collider that is not live the setters just store their value; the next OnEnable builds
  // with it.
  if (physics_ && isActiveAndEnabled()) Build();
}

void Collider2D::Refresh() { ShapeChanged(); }

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  friction_ = std::max(friction, 0.0f);
  ShapeChanged();  // contacts take the mixed friction when they are made
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = std::max(bounciness, 0.0f);
  ShapeChanged();
}

void Collider2D::SetDensity(float density) {
  density_ = std::max(density, 0.0f);
  ShapeChanged();
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  // Box2D's edge shapes contain no point, so an edge collider answers false here even with an edge
  // radius.
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(B2(point))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const { return physics_ && physics_->IsTouching(this, other); }

Vec2 Collider2D::ClosestPoint(Vec2 point) const {
  if (fixtures_.empty() || OverlapPoint(point)) return point;
  b2CircleShape probe;
  probe.m_p = B2(point);
  probe.m_radius = 0;
  Vec2 best = point;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (b2Fixture* f : fixtures_) {
    const b2Shape* shape = f->GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2DistanceInput in;
      in.proxyA.Set(&probe, 0);
      in.proxyB.Set(shape, child);
      in.transformA.SetIdentity();
      in.transformB = f->GetBody()->GetTransform();
      in.useRadii = false;
      b2SimplexCache cache;
      // b2Distance reads the cache as a starting guess; a count of 0 marks it as empty.
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      Vec2 q = V2(out.pointB);
      float r = VisibleRadius(*shape);
      // With useRadii off, pointB lies on the core shape, so it is moved toward the point by the
      // visible radius. For a circle of radius 1 at the origin and the point (3, 0), pointB is (0,
      // 0), the distance 3 and q (1, 0). The min stops q at the point itself when that lies within
      // the rounded rim.
      if (r > 0 && out.distance > 0) q = q + (point - q) / out.distance * std::min(r, out.distance);
      float d = Vec2::Distance(point, q);
      if (d < bestDistance) {
        bestDistance = d;
        best = q;
      }
    }
  }
  return best;
}

Rect Collider2D::bounds() const {
  if (fixtures_.empty()) {
    Vec2 p = ReadWorldPose(transform()).position;
    return {p.x, p.y, 0, 0};
  }
  b2AABB total;
  // Starts inside out, so the first box replaces both corners.
  total.lowerBound.Set(b2_maxFloat, b2_maxFloat);
  total.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
  for (b2Fixture* f : fixtures_) {
    const b2Shape* shape = f->GetShape();
    // ComputeAABB includes m_radius. This is the part of it the game should not see: 0 for circles
    // and rounded shapes, the whole radius otherwise.
    float skin = shape->m_radius - (shape->GetType() == b2Shape::e_circle ? shape->m_radius : VisibleRadius(*shape));
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB box;
      shape->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
      box.lowerBound += b2Vec2(skin, skin);
      box.upperBound -= b2Vec2(skin, skin);
      total.lowerBound = b2Min(total.lowerBound, box.lowerBound);
      total.upperBound = b2Max(total.upperBound, box.upperBound);
    }
  }
  return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
          total.upperBound.y - total.lowerBound.y};
}

}  // namespace engine
