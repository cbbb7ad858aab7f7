// Which collider pairs touch after each step, and the enter/exit/collision events that follow.
// Box2D reports touching contacts for pairs with a dynamic body; the trigger overlaps between
// non-dynamic bodies come from FindStaticTriggerOverlaps. Comparing the whole touching set with
// the previous step's (instead of counting begin/end callbacks) keeps enter/exit right when a
// collider's shapes are rebuilt or a body changes type.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool Involves(const ColliderPair& p, const Collider2D* c) { return p.a == c || p.b == c; }

// Impact data for a new solid pair, seen from pair.a: normals point from b into a.
void FillCollision(const ColliderPair& pair, const std::vector<BeganContact>& began, b2World& world,
                   ContactEvent& e) {
  bool found = false;
  for (const BeganContact& r : began) {
    bool same = r.a == pair.a && r.b == pair.b;
    bool swapped = r.a == pair.b && r.b == pair.a;
    if (!same && !swapped) continue;
    Vec2 normal = same ? -r.normal : r.normal;
    for (int i = 0; i < r.pointCount; ++i) e.contacts.push_back({r.points[i], normal, r.separations[i]});
    if (!found) e.relativeVelocity = same ? r.relativeVelocity : -r.relativeVelocity;
    found = true;
  }
  if (found) return;
  // The pair became touching without a recorded begin: read the live contacts instead.
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    Collider2D* ca = ColliderOf(c->GetFixtureA());
    Collider2D* cb = ColliderOf(c->GetFixtureB());
    bool same = ca == pair.a && cb == pair.b;
    if (!same && !(ca == pair.b && cb == pair.a)) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    Vec2 normal = same ? -V2(wm.normal) : V2(wm.normal);
    for (int i = 0; i < c->GetManifold()->pointCount && i < 2; ++i)
      e.contacts.push_back({V2(wm.points[i]), normal, wm.separations[i]});
    b2Body* ba = (same ? c->GetFixtureA() : c->GetFixtureB())->GetBody();
    b2Body* bb = (same ? c->GetFixtureB() : c->GetFixtureA())->GetBody();
    e.relativeVelocity = V2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    return;
  }
}

// The objects that hear about a contact of collider `c`: its own and its body's, if different.
int Receivers(Collider2D* c, GameObject* out[2]) {
  int n = 0;
  GameObject* own = c->gameObject();
  if (own && !own->pendingDestroy()) out[n++] = own;
  Rigidbody2D* rb = c->attachedRigidbody();
  GameObject* body = rb ? rb->gameObject() : nullptr;
  if (body && body != own && !body->pendingDestroy()) out[n++] = body;
  return n;
}

template <class Fn>
void Deliver(Collider2D* self, Fn&& call) {
  GameObject* targets[2];
  int n = Receivers(self, targets);
  for (int t = 0; t < n; ++t) {
    // Handles: a hook may destroy or add components while we go.
    std::vector<Handle<Component>> comps;
    comps.reserve(targets[t]->components().size());
    for (auto& c : targets[t]->components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
      Component* c = h.get();
      if (c && c->isActiveAndEnabled()) call(c);
    }
  }
}

Collision2D SeenFrom(Collider2D* self, Collider2D* other, const std::vector<ContactPoint2D>& contacts,
                     Vec2 relativeVelocity, bool flip) {
  Collision2D col;
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = other->attachedRigidbody();
  col.otherRigidbody = self->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.contacts = contacts;
  if (flip)
    for (auto& p : col.contacts) p.normal = -p.normal;
  col.relativeVelocity = flip ? -relativeVelocity : relativeVelocity;
  return col;
}

}  // namespace

void Physics2D::UpdateContactPairs() {
  Impl& im = *impl_;
  std::vector<ColliderPair>& now = im.scratch;
  now.clear();
  for (b2Contact* c = im.world->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) continue;
    now.push_back(ColliderPair::Of(ca, cb, fa->IsSensor() || fb->IsSensor()));
  }
  now.insert(now.end(), im.staticPairs.begin(), im.staticPairs.end());
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());

  // Exits first: a collider that leaves one trigger and enters another hears it in that order.
  const std::vector<ColliderPair>& before = im.touching;
  size_t i = 0, j = 0;
  std::vector<const ColliderPair*> entered;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i] < now[j])) {
      if (before[i].trigger) {
        ContactEvent e;
        e.kind = ContactEvent::Kind::TriggerExit;
        e.a = before[i].a;
        e.b = before[i].b;
        im.queue.push_back(std::move(e));
      }
      ++i;
    } else if (i == before.size() || now[j] < before[i]) {
      entered.push_back(&now[j]);
      ++j;
    } else {
      ++i, ++j;
    }
  }
  for (const ColliderPair* p : entered) {
    ContactEvent e;
    e.a = p->a;
    e.b = p->b;
    if (p->trigger) {
      e.kind = ContactEvent::Kind::TriggerEnter;
    } else {
      e.kind = ContactEvent::Kind::CollisionEnter;
      FillCollision(*p, im.began, *im.world, e);
    }
    im.queue.push_back(std::move(e));
  }
  std::swap(im.touching, now);
}

void Physics2D::DispatchQueuedEvents() {
  Impl& im = *impl_;
  if (im.dispatching) return;  // the running loop below picks up what was added
  im.dispatching = true;
  for (size_t k = 0; k < im.queue.size(); ++k) {
    ContactEvent e = std::move(im.queue[k]);  // hooks may queue more (exits of disabled colliders)
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    // Nobody hears of a new contact with a collider on its way out; its exits are still told.
    if (e.kind != ContactEvent::Kind::TriggerExit && (a->pendingDestroy() || b->pendingDestroy())) continue;
    switch (e.kind) {
      case ContactEvent::Kind::TriggerEnter:
        Deliver(a, [&](Component* c) { c->OnTriggerEnter2D(b); });
        if (e.a && e.b) Deliver(b, [&](Component* c) { c->OnTriggerEnter2D(a); });
        break;
      case ContactEvent::Kind::TriggerExit:
        Deliver(a, [&](Component* c) { c->OnTriggerExit2D(b); });
        if (e.a && e.b) Deliver(b, [&](Component* c) { c->OnTriggerExit2D(a); });
        break;
      case ContactEvent::Kind::CollisionEnter: {
        Collision2D fromA = SeenFrom(a, b, e.contacts, e.relativeVelocity, false);
        Deliver(a, [&](Component* c) { c->OnCollisionEnter2D(fromA); });
        if (!e.a || !e.b) break;
        Collision2D fromB = SeenFrom(b, a, e.contacts, e.relativeVelocity, true);
        Deliver(b, [&](Component* c) { c->OnCollisionEnter2D(fromB); });
        break;
      }
    }
  }
  im.queue.clear();
  im.dispatching = false;
}

void Physics2D::OnColliderRemoved(Collider2D* c, bool report) {
  Impl& im = *impl_;
  auto involves = [c](const ColliderPair& p) { return Involves(p, c); };
  std::erase_if(im.staticPairs, involves);
  std::erase_if(im.began, [c](const BeganContact& r) { return r.a == c || r.b == c; });
  // Enters of this collider still waiting in the queue (a handler removed it while the step's
  // events go out) are dropped, and so are the exits that would answer them: a contact that
  // nobody heard begin does not end either. Delivered events were moved out and read empty.
  std::vector<std::pair<uint64_t, uint64_t>> unheard;
  for (ContactEvent& e : im.queue) {
    if (e.kind == ContactEvent::Kind::TriggerExit) continue;
    Collider2D* x = e.a.get();
    Collider2D* y = e.b.get();
    if (!x || !y || (x != c && y != c)) continue;
    ColliderPair p = ColliderPair::Of(x, y, false);
    unheard.emplace_back(p.lo, p.hi);
    e.a.reset();
    e.b.reset();
  }
  bool queued = false;
  for (const ColliderPair& p : im.touching) {
    if (!report || !p.trigger || !Involves(p, c)) continue;
    if (std::find(unheard.begin(), unheard.end(), std::make_pair(p.lo, p.hi)) != unheard.end()) continue;
    ContactEvent e;
    e.kind = ContactEvent::Kind::TriggerExit;
    e.a = p.a;
    e.b = p.b;
    im.queue.push_back(std::move(e));
    queued = true;
  }
  std::erase_if(im.touching, involves);
  if (queued) DispatchQueuedEvents();
}

void Physics2D::ListTrigger(Collider2D* c, bool listed) {
  if (c->listedAsTrigger_ == listed) return;
  c->listedAsTrigger_ = listed;
  if (listed) {
    impl_->triggers.push_back(c);
  } else {
    std::erase(impl_->triggers, c);
  }
}

void Physics2D::OnColliderDestroyed(Collider2D* c) {
  OnColliderRemoved(c);
  uint64_t id = c->instanceId();
  std::erase_if(impl_->ignoredPairs, [id](const std::pair<uint64_t, uint64_t>& p) { return p.first == id || p.second == id; });
}

bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b || a == b) return false;
  uint64_t ia = a->instanceId(), ib = b->instanceId();
  uint64_t lo = std::min(ia, ib), hi = std::max(ia, ib);
  const auto& t = impl_->touching;
  auto it = std::lower_bound(t.begin(), t.end(), lo, [](const ColliderPair& p, uint64_t v) { return p.lo < v; });
  for (; it != t.end() && it->lo == lo; ++it)
    if (it->hi == hi) return true;
  return false;
}

}  // namespace engine
