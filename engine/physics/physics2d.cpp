/*
 * Keeps a Box2D world in step with the object tree. FixedStep copies changed transforms into the
 * bodies, turns requested moves into velocities, steps Box2D, writes the results back to the
 * transforms and only then updates contact pairs and sends events. The two sides meet in BodyLink:
 * its synced pose is the last one both agreed on, so a difference from it means the transform was
 * changed from outside the simulation. The rest decides which colliders may touch and takes joints
 * and shapes apart before their objects go.
 */
#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Box2D's SetTransform wakes nothing: bodies asleep on or hanging from a moved body would stay
// where they are.
void WakeAround(b2Body* body) {
  // A static body has no awake state worth setting, but its neighbours below still need waking.
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next) je->other->SetAwake(true);
}

// Number of ancestors: 0 for a root, 1 for its child. WriteBack orders its writes by it.
int Depth(const GameObject* go) {
  int d = 0;
  for (const GameObject* p = go->parent(); p; p = p->parent()) ++d;
  return d;
}

// Layers index rows and bits of 32-bit masks, so anything outside 0 to 31 would read past the
// array or shift too far.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

ParentFrame ParentFrame::Of(const GameObject* parent) {
  ParentFrame f;
  f.parent = parent;
  if (!parent) return f;
  const Transform& pt = parent->transform();
  f.toWorld = pt.localToWorld();
  f.rotation = pt.rotation();
  for (const GameObject* g = parent; g; g = g->parent()) {
    Vec3 s = g->transform().localScale();
    // A scale negative on just one axis mirrors, which reverses the sense of rotation. Two
    // mirroring ancestors cancel out: (-1, 1) and (2, -3) flip turn twice, and their scales
    // multiply to (-2, -3).
    if ((s.x < 0) != (s.y < 0)) f.turn = -f.turn;
    f.scale = {f.scale.x * s.x, f.scale.y * s.y};
  }
  return f;
}

const Affine2& ParentFrame::toLocal() const {
  // The inverse is needed only for writing a pose, so it is computed on first use and kept; frames
  // that are only read never pay for it.
  if (!hasToLocal_) {
    toLocal_ = toWorld.Inverse();
    hasToLocal_ = true;
  }
  return toLocal_;
}

// The child's world rotation is turn * local + the parent's, as Transform::rotation() composes it.
WorldPose ReadWorldPose(const Transform& t, const ParentFrame& frame) {
  Vec3 lp = t.localPosition();
  Vec3 ls = t.localScale();
  if (!frame.parent) return {lp.xy(), t.localRotation(), ls.xy()};
  return {frame.toWorld.Apply(lp.xy()), frame.turn * t.localRotation() + frame.rotation,
          {ls.x * frame.scale.x, ls.y * frame.scale.y}};
}

WorldPose ReadWorldPose(const Transform& t) { return ReadWorldPose(t, ParentFrame::Of(t.gameObject()->parent())); }

void WriteWorldPose(Transform& t, Vec2 position, float rotationDeg, const ParentFrame& frame) {
  // Physics works in the plane, so the object's own z is carried over unchanged.
  float z = t.localPosition().z;
  if (!frame.parent) {
    t.SetLocalPosition({position.x, position.y, z});
    t.SetLocalRotation(rotationDeg);
    return;
  }
  Vec2 local = frame.toLocal().Apply(position);
  t.SetLocalPosition({local.x, local.y, z});
  // Undoes ReadWorldPose. With turn -1 and the parent at 30 degrees, a local 10 reads as -10 + 30
  // = 20, and writing 20 gives -1 * (20 - 30) = 10.
  t.SetLocalRotation(frame.turn * (rotationDeg - frame.rotation));
}

void WriteWorldPose(Transform& t, Vec2 position, float rotationDeg) {
  WriteWorldPose(t, position, rotationDeg, ParentFrame::Of(t.gameObject()->parent()));
}

ColliderPair ColliderPair::Of(Collider2D* x, Collider2D* y, bool trigger) {
  ColliderPair p;
  uint64_t ix = x->instanceId(), iy = y->instanceId();
  p.trigger = trigger;
  // Ordering by id gives a pair the same lo and hi whichever way round it is reported: ids 7 and 3
  // become lo 3, hi 7, with a and b following their ids.
  if (ix < iy) {
    p.lo = ix, p.hi = iy, p.a = x, p.b = y;
  } else {
    p.lo = iy, p.hi = ix, p.a = y, p.b = x;
  }
  return p;
}

// Box2D's callbacks only record or answer; nothing in the world changes inside them.
struct Physics2D::Callbacks final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  explicit Callbacks(Physics2D& p) : physics(p) {}
  Physics2D& physics;

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    return a && b && physics.ShouldCollide(*a, *b);
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) return;  // trigger pairs come from the touching state
    BeganContact r;
    r.a = ColliderOf(fa);
    r.b = ColliderOf(fb);
    if (!r.a || !r.b) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    r.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < r.pointCount; ++i) {
      r.points[i] = V2(wm.points[i]);
      r.separations[i] = wm.separations[i];
    }
    r.normal = V2(wm.normal);
    // With no contact points there is no manifold point to read, so the first body's centre of
    // mass stands in.
    b2Vec2 at = r.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    // Velocity of the second body as seen from the first, spin included. It is taken here because
    // the solver has not yet responded to this contact: a body moving at (2, 0) into one at rest
    // records (-2, 0) when the mover is the first.
    r.relativeVelocity = V2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                            fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    physics.impl_->began.push_back(r);
  }

  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->ForgetJoint();
  }
  void SayGoodbye(b2Fixture* fixture) override {
    if (Collider2D* c = ColliderOf(fixture)) c->ForgetFixture(fixture);
  }
};

// All bits set means each layer starts out colliding with each of the 32.
Physics2D::Impl::Impl() { std::fill(std::begin(layerCollides), std::end(layerCollides), 0xffffffffu); }
Physics2D::Impl::~Impl() = default;

Physics2D::Physics2D(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  impl_->callbacks = std::make_unique<Callbacks>(*this);
  impl_->world->SetContactListener(impl_->callbacks.get());
  impl_->world->SetContactFilter(impl_->callbacks.get());
  impl_->world->SetDestructionListener(impl_->callbacks.get());
  // A default body definition is static and sits at the origin unrotated, so for joints without a
  // connected body, world points and ground-local points are the same.
  b2BodyDef ground;
  impl_->ground = impl_->world->CreateBody(&ground);
}

Physics2D::~Physics2D() {
  // The World destroys every object before its services, so no component still points in here.
  impl_->world.reset();
}

Physics2D& Physics2D::Of(World& world) {
  if (Physics2D* p = world.Get<Physics2D>()) return *p;
  return world.AddService<Physics2D>(world);
}

b2World& Physics2D::b2world() { return *impl_->world; }
b2Body* Physics2D::groundBody() { return impl_->ground; }

Vec2 Physics2D::gravity() const { return V2(impl_->world->GetGravity()); }

void Physics2D::SetGravity(Vec2 g) {
  impl_->world->SetGravity(B2(g));
  // Sleeping bodies are not integrated and would hang where they are under the new gravity.
  for (BodyLink* link : impl_->links)
    if (link->body->GetType() == b2_dynamicBody) link->body->SetAwake(true);
}

void Physics2D::AddLink(BodyLink* link) {
  if (link->index != BodyLink::kNotListed) return;
  link->index = impl_->links.size();
  impl_->links.push_back(link);
}

void Physics2D::RemoveLink(BodyLink* link) {
  auto& links = impl_->links;
  // An index past the end, or a slot holding another link, means this link is not listed, so
  // removing it twice does nothing.
  if (link->index >= links.size() || links[link->index] != link) return;
  // The last link fills the gap, so removal is constant time but changes the order: taking A out
  // of A, B, C leaves C, B with C at index 0. The removed link's index is reset last, since when
  // it is itself the last one the line below writes to it.
  links[link->index] = links.back();
  links[link->index]->index = link->index;
  links.pop_back();
  link->index = BodyLink::kNotListed;
}

void Physics2D::SyncLink(BodyLink& link) {
  FrameCache frames;
  SyncLink(link, frames);
}

void Physics2D::SyncLink(BodyLink& link, FrameCache& frames) {
  b2Body* body = link.body;
  if (!body || !body->IsEnabled()) return;  // re-placed when it is enabled again
  WorldPose pose = ReadWorldPose(link.owner->transform(), frames.For(link.owner->parent()));
  // Exact comparison works because WriteBack stores the pose as read back from the transform, not
  // as Box2D reported it; rounding would otherwise look like a teleport on each step.
  if (pose.position != link.synced.position || pose.rotation != link.synced.rotation) {
    body->SetTransform(B2(pose.position), pose.rotation * kDeg2Rad);
    WakeAround(body);
    link.synced.position = pose.position;
    link.synced.rotation = pose.rotation;
    link.moved = true;
    link.hasPrevious = false;  // a teleport is drawn where it lands, not swept to
    if (link.rigidbody) link.rigidbody->OnTeleported();
  }
  // Box2D has no scale on bodies, so a new scale is applied by building the shapes again. A static
  // collider without a rigidbody has just the one to build.
  if (pose.scale != link.synced.scale) {
    link.synced.scale = pose.scale;
    if (link.rigidbody) {
      std::vector<Collider2D*> colliders = link.rigidbody->colliders_;  // Build may reorder the list
      for (Collider2D* c : colliders) c->Build();
    } else if (link.staticCollider) {
      link.staticCollider->Build();
    }
  }
}

void Physics2D::SyncTransforms() {
  // Index loop: a rebuild on a scale change may add or remove links.
  FrameCache frames;
  for (size_t i = 0; i < impl_->links.size(); ++i) SyncLink(*impl_->links[i], frames);
}

void Physics2D::ApplyMoves(float dt) {
  for (BodyLink* link : impl_->links) {
    Rigidbody2D* rb = link->rigidbody;
    if (!rb || !(rb->hasMovePosition_ || rb->hasMoveRotation_) || !link->body->IsEnabled()) continue;
    b2Body* body = link->body;
    if (body->GetType() == b2_staticBody) {
      // A static body ignores velocity, so it is placed on the target directly.
      if (rb->hasMovePosition_) rb->SetPosition(rb->movePosition_);
      if (rb->hasMoveRotation_) rb->SetRotation(rb->moveRotation_);
    } else {
      // The move borrows the body's velocity for one step, so the real one is saved before being
      // overwritten and WriteBack restores it.
      rb->velocityBeforeMove_ = V2(body->GetLinearVelocity());
      rb->angularVelocityBeforeMove_ = body->GetAngularVelocity();
      rb->restoreVelocity_ = true;
      // Only a kinematic body is put exactly on target afterwards; a dynamic one may be stopped by
      // a collision on the way and must stay there.
      rb->snapToMove_ = body->GetType() == b2_kinematicBody;
      if (!rb->hasMovePosition_) rb->movePosition_ = V2(body->GetPosition());
      if (!rb->hasMoveRotation_ || body->IsFixedRotation()) rb->moveRotation_ = body->GetAngle() * kRad2Deg;
      b2Vec2 v = body->GetLinearVelocity();
      float w = body->GetAngularVelocity();
      // The velocity that covers the distance in a single step: from x = 1 to x = 1.5 with dt =
      // 0.02 it is 25 units per second, before FrozenVelocity has its say.
      if (rb->hasMovePosition_) v = B2(rb->FrozenVelocity((rb->movePosition_ - V2(body->GetPosition())) / dt));
      if (rb->hasMoveRotation_ && !body->IsFixedRotation()) w = (rb->moveRotation_ * kDeg2Rad - body->GetAngle()) / dt;
      body->SetLinearVelocity(v);
      body->SetAngularVelocity(w);
      body->SetAwake(true);
    }
    // A request lasts for one step; without a new one the body goes back to its own velocity.
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  }
}

void Physics2D::WriteBack() {
  auto& out = impl_->writebacks;
  out.clear();
  // With no entries the minimum stays above the maximum, so the sort below is skipped, as it is
  // when all entries share one depth.
  int minDepth = 1 << 30, maxDepth = 0;
  for (BodyLink* link : impl_->links) {
    Rigidbody2D* rb = link->rigidbody;
    b2Body* body = link->body;
    if (!rb || !body->IsEnabled()) continue;
    // Read before the saved velocity is restored: a kinematic body moved by request often has a
    // resting velocity of 0 and would otherwise be skipped below, leaving its transform behind.
    bool moving = body->GetLinearVelocity().LengthSquared() > 0 || body->GetAngularVelocity() != 0;
    if (rb->snapToMove_) {
      // Box2D caps a step's travel (2 m, a quarter turn); a kinematic move still ends on target.
      rb->snapToMove_ = false;
      b2Vec2 target = B2(rb->movePosition_);
      float angle = rb->moveRotation_ * kDeg2Rad;
      // The first threshold is a squared distance, so 1e-10 means 1e-5 units; the angle is in
      // radians. Closer than that, the body is left alone.
      if (b2DistanceSquared(target, body->GetPosition()) > 1e-10f || std::abs(angle - body->GetAngle()) > 1e-6f)
        body->SetTransform(target, angle);
    }
    if (rb->restoreVelocity_) {
      body->SetLinearVelocity(B2(rb->velocityBeforeMove_));
      body->SetAngularVelocity(rb->angularVelocityBeforeMove_);
      rb->restoreVelocity_ = false;
    }
    b2BodyType type = body->GetType();
    // Skipping comes after the snap and the restore, so a requested move is finished even for a
    // body that has no pose to write.
    if (type == b2_staticBody || !body->IsAwake()) continue;
    if (type == b2_kinematicBody) {
      if (!moving) continue;
      link->moved = true;
    }
    // Depth matters because local poses depend on the parent. If a parent goes from x = 0 to 1 and
    // a child's body is at 5, writing the child first gives local 5, which the parent's write then
    // carries to 6; parent first gives local 4 and the right world 5.
    int depth = Depth(link->owner);
    minDepth = std::min(minDepth, depth);
    maxDepth = std::max(maxDepth, depth);
    out.push_back({link, depth});
  }
  // Parents first: writing a parent moves its children's world pose.
  if (minDepth < maxDepth)
    std::sort(out.begin(), out.end(), [](const Impl::Writeback& x, const Impl::Writeback& y) {
      // std::sort does not keep the order of equal entries, so the list index settles ties and the
      // order is well defined.
      return x.depth != y.depth ? x.depth < y.depth : x.link->index < y.link->index;
    });
  FrameCache frames;
  for (auto& w : out) {
    b2Body* body = w.link->body;
    GameObject* owner = w.link->owner;
    const ParentFrame& frame = frames.For(owner->parent());
    Transform& t = owner->transform();
    WriteWorldPose(t, V2(body->GetPosition()), body->GetAngle() * kRad2Deg, frame);
    // Read back what the transform now says, so the next step's comparison is exact.
    WorldPose pose = ReadWorldPose(t, frame);
    w.link->synced.position = pose.position;
    w.link->synced.rotation = pose.rotation;
    if (owner->childCount() > 0) frames.Forget();  // its children's parent frame changed
  }
}

void Physics2D::FixedStep(float dt) {
  // ApplyMoves divides by dt, so a zero step must not get that far.
  if (dt <= 0) return;
  SyncTransforms();
  if (interpolate_) RememberPreviousPoses();
  ApplyMoves(dt);
  // The callbacks fill this list during Step, so it must start empty and be consumed by the pair
  // update before it is cleared again.
  impl_->began.clear();
  impl_->world->Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));
  WriteBack();
  FindStaticTriggerOverlaps();
  UpdateContactPairs();
  impl_->began.clear();
  // Events go out last, when Box2D's world is no longer locked and the transforms hold the new
  // poses, so hooks see a finished step.
  DispatchQueuedEvents();
}

// A body's joint list holds joints from either end, so this also finds joints owned by other
// objects that merely connect to rb. Null is accepted, letting callers pass a failed dynamic_cast
// straight in.
void Physics2D::CollectJoints(Rigidbody2D* rb, std::vector<Handle<Joint2D>>& out) {
  if (!rb || !rb->link_.body) return;
  for (b2JointEdge* je = rb->link_.body->GetJointList(); je; je = je->next)
    if (auto* j = reinterpret_cast<Joint2D*>(je->joint->GetUserData().pointer)) out.emplace_back(j);
}

void Physics2D::OnObjectDestroyed(GameObject* go) {
  // A joint whose connected body goes away is destroyed first, before any body is.
  std::vector<Handle<Joint2D>> joints;
  for (auto& c : go->components()) CollectJoints(dynamic_cast<Rigidbody2D*>(c.get()), joints);
  for (auto& j : joints)
    if (j) j->Drop();
}

void Physics2D::OnDestroyRequested(Object* object) {
  // Handles: removing shapes reports trigger exits, whose hooks may change the tree.
  std::vector<Handle<Collider2D>> colliders;
  std::vector<Handle<Joint2D>> joints;
  auto take = [&](Component* comp) {
    if (auto* c = dynamic_cast<Collider2D*>(comp)) colliders.emplace_back(c);
    if (auto* j = dynamic_cast<Joint2D*>(comp)) joints.emplace_back(j);
    CollectJoints(dynamic_cast<Rigidbody2D*>(comp), joints);
  };
  if (auto* root = dynamic_cast<GameObject*>(object)) {
    // The whole subtree is gathered before anything is removed, so the walk never meets a tree
    // changed by a hook.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      for (auto& comp : g->components()) take(comp.get());
      for (GameObject* child : g->children()) stack.push_back(child);
    }
  } else if (auto* comp = dynamic_cast<Component*>(object)) {
    take(comp);
  }
  // One joint can be listed several times, as a component and through each of its bodies. Repeats
  // do nothing because Drop clears its pointer, and the handle is tested in case the component has
  // gone.
  for (auto& j : joints)
    if (j) j->Drop();
  for (auto& h : colliders)
    if (Collider2D* c = h.get()) c->Remove();
}

bool Physics2D::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
  int la = a.gameObject()->layer(), lb = b.gameObject()->layer();
  // An object on a layer outside 0 to 31 has no mask, so it skips this test and can be excluded
  // only by an ignored pair. Checking one direction is enough because IgnoreLayerCollision sets
  // both.
  if (ValidLayer(la) && ValidLayer(lb) && !((impl_->layerCollides[la] >> lb) & 1u)) return false;
  if (!impl_->ignoredPairs.empty()) {
    uint64_t ia = a.instanceId(), ib = b.instanceId();
    if (impl_->ignoredPairs.count({std::min(ia, ib), std::max(ia, ib)})) return false;
  }
  return true;
}

void Physics2D::Refilter(Collider2D& c) {
  // Box2D asks the filter when a pair first forms, so existing contacts keep the old answer until
  // their fixtures are marked for filtering again.
  for (b2Fixture* f : c.fixtures_) f->Refilter();
  if (BodyLink* link = c.bodyLink()) link->moved = true;
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || a == b) return;
  uint64_t ia = a->instanceId(), ib = b->instanceId();
  // Smaller id first, so (a, b) and (b, a) share one entry; ShouldCollide builds its key the same
  // way and the two must agree.
  std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
  if (ignore) {
    impl_->ignoredPairs.insert(key);
  } else {
    impl_->ignoredPairs.erase(key);
  }
  // Must follow the change to the set, which is what the filter consults.
  Refilter(*a);
  Refilter(*b);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  uint64_t ia = a->instanceId(), ib = b->instanceId();
  return impl_->ignoredPairs.count({std::min(ia, ib), std::max(ia, ib)}) > 0;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    log::Error("IgnoreLayerCollision: layers are 0 to 31, got " + std::to_string(layerA) + " and " +
               std::to_string(layerB));
    return;
  }
  // Sets one direction of the symmetric table. Ignoring 3 and 5 clears bit 5 of row 3 and, on the
  // second call, bit 3 of row 5; equal layers just touch the same bit twice.
  auto set = [&](int x, int y) {
    if (ignore) {
      impl_->layerCollides[x] &= ~(1u << y);
    } else {
      impl_->layerCollides[x] |= 1u << y;
    }
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Refilters the colliders of all listed links, whatever their layer, so contacts already formed
  // follow the new mask.
  for (BodyLink* link : impl_->links) {
    if (link->rigidbody) {
      for (Collider2D* c : link->rigidbody->colliders_) Refilter(*c);
    } else if (link->staticCollider) {
      Refilter(*link->staticCollider);
    }
  }
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
  // Invalid layers report false, matching ShouldCollide, which applies no layer mask to them.
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return !((impl_->layerCollides[layerA] >> layerB) & 1u);
}

}  // namespace engine
