/*
 * Ties a component to one Box2D body that is made on first need and then kept until the component
 * is destroyed. Settings live in fields, so they can be set before the body exists: EnsureBody
 * reads them all when it builds the body, and later the setters pass changes on to it. Box2D
 * recomputes mass by itself on some changes, so ApplyMass has to run after them to bring the
 * configured mass back. The shared link_ ties the body to its owner, and its moved flag makes the
 * trigger search after a step look at this body again. Teardown goes joints, colliders, link,
 * body.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics2d.h"

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

// Box2D turns a mass of zero or less into 1 kg, so the floor keeps a tiny mass tiny.
constexpr float kMinMass = 1e-4f;

}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(false); }

// Returns the existing body or builds one from the fields and the transform. The body's user data
// points at link_, so this component must keep its address while the body lives.
b2Body* Rigidbody2D::EnsureBody() {
  if (link_.body) return link_.body;
  Physics2D& physics = Physics2D::Of(world());
  physics_ = &physics;
  WorldPose pose = ReadWorldPose(transform());
  b2BodyDef def;
  def.type = ToB2(bodyType_);
  def.position = B2(pose.position);
  def.angle = pose.rotation * kDeg2Rad;
  // Filtered here as well, because an axis may be frozen after the start velocity was set: a start
  // of (3, 4) with x frozen since then begins as (0, 4).
  def.linearVelocity = B2(FrozenVelocity(startVelocity_));
  def.angularVelocity = startAngularVelocity_ * kDeg2Rad;
  def.linearDamping = linearDrag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = HasConstraints(constraints_, RigidbodyConstraints2D::FreezeRotation);
  def.enabled = simulated_ && isActiveAndEnabled();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&link_);
  link_.body = physics.b2world().CreateBody(&def);
  link_.owner = gameObject();
  link_.rigidbody = this;
  link_.staticCollider = nullptr;
  link_.synced = pose;
  link_.moved = true;
  physics.AddLink(&link_);
  ApplyMass();
  ApplyConstraints();
  return link_.body;
}

// Does nothing without a body, so the destructor may run after OnDestroy has already cleaned up.
void Rigidbody2D::DestroyBody(bool rehomeColliders) {
  if (!link_.body || !physics_) return;
  b2World& w = physics_->b2world();
  std::vector<Joint2D*> joints;
  for (b2JointEdge* je = link_.body->GetJointList(); je; je = je->next)
    if (auto* j = reinterpret_cast<Joint2D*>(je->joint->GetUserData().pointer)) joints.push_back(j);
  // The joints were gathered first, so the walk over the edges does not depend on what Drop does
  // to that list. The position lock carries no Joint2D pointer, so it is not among them and is
  // destroyed separately below.
  for (Joint2D* j : joints) j->Drop();
  if (positionLock_) {
    w.DestroyJoint(positionLock_);
    positionLock_ = nullptr;
  }
  // Taken out of the member first, so a DetachCollider during the loop cannot change the list
  // being walked.
  std::vector<Collider2D*> colliders = std::move(colliders_);
  colliders_.clear();
  for (Collider2D* c : colliders) {
    c->DestroyFixtures();
    c->attached_ = nullptr;
  }
  physics_->RemoveLink(&link_);
  w.DestroyBody(link_.body);
  link_.body = nullptr;
  if (rehomeColliders)
    for (Collider2D* c : colliders)
      if (c->isActiveAndEnabled()) c->Build();
}

void Rigidbody2D::Awake() {
  EnsureBody();
  AdoptColliders();
}

void Rigidbody2D::OnEnable() {
  b2Body* body = EnsureBody();
  body->SetEnabled(simulated_);
  link_.moved = true;
  physics_->SyncLink(link_);  // it may have been moved while inactive
}

// The body stays and is just switched off. Marking it moved makes the next trigger search drop its
// stored pairs, and a disabled body finds no new ones.
void Rigidbody2D::OnDisable() {
  if (!link_.body) return;
  link_.body->SetEnabled(false);
  link_.moved = true;
}

// Active colliders outlive the body here and are built anew, while the destructor leaves them
// without fixtures.
void Rigidbody2D::OnDestroy() { DestroyBody(true); }

void Rigidbody2D::AdoptColliders() {
  // The FindRigidbody test leaves out colliders that belong to another body, and the attached_
  // test those already built on this one.
  for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(true))
    if (c->isActiveAndEnabled() && c->attached_ != this && c->FindRigidbody() == this) c->Build();
}

void Rigidbody2D::AttachCollider(Collider2D* c) {
  // A collider listed twice would be torn down and rebuilt twice in DestroyBody.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Rigidbody2D::DetachCollider(Collider2D* c) { std::erase(colliders_, c); }

void Rigidbody2D::ApplyMass() {
  b2Body* body = link_.body;
  if (!body) return;
  // Starting from the density result each time keeps repeated calls from scaling an already scaled
  // mass.
  body->ResetMassData();  // density-derived mass and centre from the fixtures
  if (body->GetType() == b2_dynamicBody && !useAutoMass_) {
    b2MassData md;
    body->GetMassData(&md);
    float target = std::max(mass_, kMinMass);
    float c2 = b2Dot(md.center, md.center);
    // Box2D gives inertia about the body origin, so the centre's share is taken off, the rest
    // scaled by the mass ratio and the share for the new mass added. With mass 2, centre (1, 0),
    // inertia 5 and target 4: 5 - 2 = 3, then 3 * 2 + 4 = 10.
    float centroidI = md.I - md.mass * c2;
    md.I = centroidI * (target / md.mass) + target * c2;
    md.mass = target;
    body->SetMassData(&md);
  }
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next)
    if (auto* j = reinterpret_cast<Joint2D*>(je->joint->GetUserData().pointer)) j->OnMassChanged();
}

void Rigidbody2D::ApplyConstraints() {
  b2Body* body = link_.body;
  if (!body) return;
  bool fixRotation = HasConstraints(constraints_, RigidbodyConstraints2D::FreezeRotation);
  if (body->IsFixedRotation() != fixRotation) {
    body->SetFixedRotation(fixRotation);
    // SetFixedRotation makes Box2D recompute the mass from the fixtures, which would lose the
    // configured one.
    ApplyMass();
  }
  b2World& w = physics_->b2world();
  // The old lock goes even when the same axes stay frozen, so the new one is anchored where the
  // body is now.
  if (positionLock_) {
    w.DestroyJoint(positionLock_);
    positionLock_ = nullptr;
  }
  bool fx = HasConstraints(constraints_, RigidbodyConstraints2D::FreezePositionX);
  bool fy = HasConstraints(constraints_, RigidbodyConstraints2D::FreezePositionY);
  body->SetLinearVelocity(B2(FrozenVelocity(V2(body->GetLinearVelocity()))));
  body->SetAwake(true);
  if (!fx && !fy) return;
  // A joint to the ground holds the centre of mass on a line (one axis) or a point (both); the
  // solver then treats the lock like any other constraint, chains and contacts included.
  b2Body* ground = physics_->groundBody();
  b2Vec2 centre = body->GetWorldCenter();
  if (fx && fy) {
    b2RevoluteJointDef def;
    def.Initialize(ground, body, centre);
    // Otherwise Box2D would suppress contacts between this body and anything on the ground body.
    def.collideConnected = true;
    positionLock_ = w.CreateJoint(&def);
  } else {
    b2WheelJointDef def;
    // The axis given is the one left free: freezing x passes (0, 1), so the body still slides
    // along y. A wheel joint also leaves rotation alone, and no spring, limit or motor is set.
    def.Initialize(ground, body, centre, fx ? b2Vec2(0, 1) : b2Vec2(1, 0));
    def.collideConnected = true;
    positionLock_ = w.CreateJoint(&def);
  }
}

void Rigidbody2D::OnTeleported() {
  // A lock still anchored at the old place would pull the body back there.
  if (positionLock_) ApplyConstraints();
}

Vec2 Rigidbody2D::FrozenVelocity(Vec2 v) const {
  if (HasConstraints(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
  if (HasConstraints(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
  return v;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (bodyType_ == type) return;
  bodyType_ = type;
  if (!link_.body) return;
  link_.body->SetType(ToB2(type));  // joints stay; Box2D resets the mass
  ApplyMass();
  // Pairs of non-dynamic bodies are found by the trigger search, so a change of kind must have
  // them checked again.
  link_.moved = true;
  if (type != RigidbodyType2D::Static) link_.body->SetAwake(true);
}

void Rigidbody2D::SetSimulated(bool value) {
  if (simulated_ == value) return;
  simulated_ = value;
  // On an inactive object the field is enough, since OnEnable applies it.
  if (!link_.body || !isActiveAndEnabled()) return;
  link_.body->SetEnabled(value);
  link_.moved = true;
  if (value) physics_->SyncLink(link_);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (!link_.body) return;
  link_.body->SetGravityScale(scale);
  // A sleeping body would not react to the new gravity until something else woke it.
  if (link_.body->GetType() == b2_dynamicBody) link_.body->SetAwake(true);
}

// Box2D reports no mass for static and kinematic bodies, so those give the configured value, or 0
// when the colliders would decide it.
float Rigidbody2D::mass() const {
  if (link_.body && link_.body->GetType() == b2_dynamicBody) return link_.body->GetMass();
  return useAutoMass_ ? 0.0f : mass_;
}

void Rigidbody2D::SetMass(float kg) {
  mass_ = std::max(kg, kMinMass);
  ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool value) {
  useAutoMass_ = value;
  ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = std::max(drag, 0.0f);
  if (link_.body) link_.body->SetLinearDamping(linearDrag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (link_.body) link_.body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
  constraints_ = constraints & RigidbodyConstraints2D::FreezeAll;
  ApplyConstraints();
}

Vec2 Rigidbody2D::velocity() const { return link_.body ? V2(link_.body->GetLinearVelocity()) : startVelocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  v = FrozenVelocity(v);
  if (link_.body) {
    link_.body->SetLinearVelocity(B2(v));
  } else {
    startVelocity_ = v;
  }
}

float Rigidbody2D::angularVelocity() const {
  return link_.body ? link_.body->GetAngularVelocity() * kRad2Deg : startAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
  // Fixed rotation stops torques but not a velocity set directly, which would still turn the body.
  if (HasConstraints(constraints_, RigidbodyConstraints2D::FreezeRotation)) degPerSecond = 0;
  if (link_.body) {
    link_.body->SetAngularVelocity(degPerSecond * kDeg2Rad);
  } else {
    startAngularVelocity_ = degPerSecond;
  }
}

Vec2 Rigidbody2D::position() const {
  return link_.body ? V2(link_.body->GetPosition()) : ReadWorldPose(transform()).position;
}

float Rigidbody2D::rotation() const {
  return link_.body ? link_.body->GetAngle() * kRad2Deg : ReadWorldPose(transform()).rotation;
}

void Rigidbody2D::SetPosition(Vec2 p) {
  // The transform is written first and the body follows through SyncLink. Without a body this is
  // enough, as EnsureBody starts from the transform.
  WriteWorldPose(transform(), p, rotation());
  if (physics_ && link_.body) physics_->SyncLink(link_);
}

void Rigidbody2D::SetRotation(float deg) {
  WriteWorldPose(transform(), position(), deg);
  if (physics_ && link_.body) physics_->SyncLink(link_);
}

Vec2 Rigidbody2D::worldCenterOfMass() const { return link_.body ? V2(link_.body->GetWorldCenter()) : position(); }

// Records the target and leaves the body alone until the step; a second call before then replaces
// the first.
void Rigidbody2D::MovePosition(Vec2 p) {
  hasMovePosition_ = true;
  movePosition_ = p;
}

void Rigidbody2D::MoveRotation(float deg) {
  hasMoveRotation_ = true;
  moveRotation_ = deg;
}

// An impulse changes velocity at once (6 on 2 kg adds 3 m/s), while a force acts over the next
// step. Both wake the body, and both are dropped when there is none.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!link_.body) return;
  if (mode == ForceMode2D::Impulse) {
    link_.body->ApplyLinearImpulseToCenter(B2(force), true);
  } else {
    link_.body->ApplyForceToCenter(B2(force), true);
  }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!link_.body) return;
  if (mode == ForceMode2D::Impulse) {
    link_.body->ApplyLinearImpulse(B2(force), B2(worldPoint), true);
  } else {
    link_.body->ApplyForce(B2(force), B2(worldPoint), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!link_.body) return;
  if (mode == ForceMode2D::Impulse) {
    link_.body->ApplyAngularImpulse(torque, true);
  } else {
    link_.body->ApplyTorque(torque, true);
  }
}

bool Rigidbody2D::IsAwake() const { return link_.body && link_.body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (link_.body) link_.body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also clears the velocities and pending forces of a body put to sleep, so waking it does
  // not resume its motion.
  if (link_.body) link_.body->SetAwake(false);
}

}  // namespace engine
