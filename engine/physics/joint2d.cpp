/*
 * Ties the life of a Box2D joint to that of a component. Enabling creates the joint, disabling or
 * destroying drops it, and setters whose values are read only at creation go through Rebuild,
 * which replaces it. Create brings the bodies up to date, has the subclass make the joint, and
 * stores the component in its user data so that Physics2D can find it again.
 */
#include "engine/physics/joint2d.h"

#include <box2d/box2d.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
}  // namespace

Joint2D::~Joint2D() { Drop(); }

Rigidbody2D* Joint2D::connectedBody() const { return connectedBody_.get(); }

Rigidbody2D* Joint2D::attachedRigidbody() const { return gameObject()->GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  Rebuild();
}

void Joint2D::SetEnableCollision(bool value) {
  enableCollision_ = value;
  Rebuild();
}

void Joint2D::OnEnable() { Create(); }
void Joint2D::OnDisable() { Drop(); }
void Joint2D::OnDestroy() { Drop(); }

void Joint2D::Rebuild() {
  // While the component is inactive only the field changes; the next OnEnable picks it up.
  if (isActiveAndEnabled()) Create();
}

void Joint2D::Create() {
  Drop();
  Rigidbody2D* own = attachedRigidbody();
  std::string where = std::string(TypeName()) + " on " + gameObject()->Path();
  if (!own) {
    log::Once(log::Level::Error, "joint:" + where, where + " needs a Rigidbody2D on the same object; the joint does nothing");
    return;
  }
  Rigidbody2D* other = connectedBody_.get();
  // A connected body that was set and has been destroyed (or is being) leaves the joint broken,
  // not pinned to the world.
  if (connectedBody_.token() && (!other || other->pendingDestroy())) return;
  if (other == own) {
    log::Once(log::Level::Error, "joint-self:" + where, where + " is connected to its own body; the joint does nothing");
    return;
  }
  Physics2D& physics = Physics2D::Of(world());
  physics_ = &physics;
  b2Body* a = own->EnsureBody();
  // Anchors are computed from the transforms but stored relative to the bodies, so a body lagging
  // behind its transform would give wrong local anchors.
  physics.SyncLink(own->link_);
  b2Body* b = physics.groundBody();
  if (other) {
    b = other->EnsureBody();
    physics.SyncLink(other->link_);
  }
  joint_ = CreateJoint(physics.b2world(), a, b);
  if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void Joint2D::Drop() {
  if (joint_ && physics_) physics_->b2world().DestroyJoint(joint_);
  // Clearing the pointer makes a repeated call do nothing, as when OnDisable and the destructor
  // both come here.
  joint_ = nullptr;
}

// Box2D is already destroying the joint, so going through Drop would destroy it a second time.
void Joint2D::ForgetJoint() { joint_ = nullptr; }

void AnchoredJoint2D::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  Rebuild();
}

void AnchoredJoint2D::SetConnectedAnchor(Vec2 anchor) {
  connectedAnchor_ = anchor;
  autoConfigureConnectedAnchor_ = false;
  Rebuild();
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool value) {
  autoConfigureConnectedAnchor_ = value;
  Rebuild();
}

AnchoredJoint2D::Anchors AnchoredJoint2D::ResolveAnchors(b2Body* own, b2Body* other) {
  Anchors a;
  a.worldA = transform().TransformPoint(anchor_);
  Rigidbody2D* connected = connectedBody();
  if (autoConfigureConnectedAnchor_)
    connectedAnchor_ = connected ? connected->transform().InverseTransformPoint(a.worldA) : a.worldA;
  a.worldB = connected ? connected->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
  // Box2D bodies carry no scale, so the points pass through world space: anchor (1, 0) on an
  // object scaled by 2 becomes (2, 0) in the body's frame.
  b2Vec2 la = own->GetLocalPoint(B2(a.worldA));
  b2Vec2 lb = other->GetLocalPoint(B2(a.worldB));
  a.localA = {la.x, la.y};
  a.localB = {lb.x, lb.y};
  return a;
}

}  // namespace engine
