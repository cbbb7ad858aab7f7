// Box2D makes no contact between two non-dynamic bodies, sensors included, so a kinematic hand or
// a static arm collider entering a static or kinematic trigger would go unnoticed. After each step
// this finds those overlaps itself: every non-dynamic body that moved (or changed shape, kind or
// filter) checks its fixtures against the trigger fixtures of other non-dynamic bodies (a trigger
// of its own asks the broad phase for any fixture around it), and b2TestOverlap decides. Pairs
// where neither side moved keep their state, so still scenery costs nothing.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool NonDynamic(const b2Body* b) { return b->GetType() != b2_dynamicBody; }

bool JoinedWithoutCollision(b2Body* a, b2Body* b) {
  for (b2JointEdge* je = a->GetJointList(); je; je = je->next)
    if (je->other == b && !je->joint->GetCollideConnected()) return true;
  return false;
}

bool FixturesOverlap(b2Fixture* f, b2Fixture* g) {
  const b2Transform& xf = f->GetBody()->GetTransform();
  const b2Transform& xg = g->GetBody()->GetTransform();
  for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
    for (int j = 0; j < g->GetShape()->GetChildCount(); ++j)
      if (b2TestOverlap(f->GetShape(), i, g->GetShape(), j, xf, xg)) return true;
  return false;
}

}  // namespace

void Physics2D::FindStaticTriggerOverlaps() {
  Impl& im = *impl_;
  auto stale = [](const ColliderPair& p) {
    BodyLink* la = p.a->bodyLink();
    BodyLink* lb = p.b->bodyLink();
    return !la || !lb || la->moved || lb->moved;
  };
  std::erase_if(im.staticPairs, stale);

  // One candidate: the moved fixture `f` (collider `cf`) against fixture `g`.
  struct Overlaps final : b2QueryCallback {
    Physics2D* physics = nullptr;
    std::vector<ColliderPair>* out = nullptr;
    b2Fixture* fixture = nullptr;  // for broad-phase queries
    Collider2D* collider = nullptr;
    void Consider(b2Fixture* f, Collider2D* cf, b2Fixture* g) {
      b2Body* mine = f->GetBody();
      b2Body* other = g->GetBody();
      if (other == mine || !NonDynamic(other)) return;
      if (!f->IsSensor() && !g->IsSensor()) return;
      Collider2D* cg = ColliderOf(g);
      if (!cg || cg == cf || !physics->ShouldCollide(*cf, *cg)) return;
      if (JoinedWithoutCollision(mine, other) || !FixturesOverlap(f, g)) return;
      out->push_back(ColliderPair::Of(cf, cg, true));
    }
    bool ReportFixture(b2Fixture* g) override {
      Consider(fixture, collider, g);
      return true;
    }
  } overlaps;
  overlaps.physics = this;
  overlaps.out = &im.staticPairs;

  bool found = false;
  for (BodyLink* link : im.links) {
    b2Body* body = link->body;
    if (!link->moved || !body->IsEnabled() || !NonDynamic(body)) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Collider2D* cf = ColliderOf(f);
      if (!cf) continue;
      found = true;
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
        if (f->IsSensor()) {  // a trigger meets any shape: ask the broad phase
          overlaps.fixture = f;
          overlaps.collider = cf;
          im.world->QueryAABB(&overlaps, box);
          continue;
        }
        for (Collider2D* trigger : im.triggers)
          for (b2Fixture* g : trigger->fixtures_) {
            b2Body* gb = g->GetBody();
            if (gb == body || !gb->IsEnabled() || !NonDynamic(gb)) continue;
            for (int gc = 0; gc < g->GetShape()->GetChildCount(); ++gc)
              if (b2TestOverlap(box, g->GetAABB(gc))) {
                overlaps.Consider(f, cf, g);
                break;
              }
          }
      }
    }
  }
  if (found) {
    std::sort(im.staticPairs.begin(), im.staticPairs.end());
    im.staticPairs.erase(std::unique(im.staticPairs.begin(), im.staticPairs.end()), im.staticPairs.end());
  }
  for (BodyLink* link : im.links) link->moved = false;
}

}  // namespace engine
