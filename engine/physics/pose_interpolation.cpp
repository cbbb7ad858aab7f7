// Drawing bodies between two physics steps: the poses each step started from, and the
// temporary placing of transforms part way for one drawn frame.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/body_link.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

namespace engine {

namespace {
int Depth(const GameObject* go) {
  int d = 0;
  for (const GameObject* p = go->parent(); p; p = p->parent()) ++d;
  return d;
}
}  // namespace

void Physics2D::SetInterpolation(bool on) {
  interpolate_ = on;
  if (!on)
    for (BodyLink* link : impl_->links) link->hasPrevious = false;
}

void Physics2D::RememberPreviousPoses() {
  for (BodyLink* link : impl_->links) {
    if (!link->rigidbody || !link->body || !link->body->IsEnabled()) {
      link->hasPrevious = false;
      continue;
    }
    link->previous = link->synced;
    link->hasPrevious = true;
  }
}

void Physics2D::ShowInterpolated(float fraction) {
  RestorePoses();  // never two placings on top of each other
  if (!interpolate_) return;
  struct Placing {
    BodyLink* link;
    Vec2 position;
    float rotation;
    int depth;
  };
  std::vector<Placing> placings;
  for (BodyLink* link : impl_->links) {
    if (!link->hasPrevious || !link->body || !link->body->IsEnabled()) continue;
    const WorldPose& from = link->previous;
    const WorldPose& to = link->synced;
    if (from.position == to.position && from.rotation == to.rotation) continue;
    // Game code moved it after the step: it is drawn where it was put.
    WorldPose now = ReadWorldPose(link->owner->transform());
    if (now.position != to.position || now.rotation != to.rotation) continue;
    placings.push_back({link, Vec2::Lerp(from.position, to.position, fraction),
                        from.rotation + (to.rotation - from.rotation) * fraction, Depth(link->owner)});
  }
  // Parents first: a child's world pose is placed inside its parent's drawn frame.
  std::stable_sort(placings.begin(), placings.end(), [](const Placing& a, const Placing& b) { return a.depth < b.depth; });
  for (const Placing& p : placings) {
    Transform& t = p.link->owner->transform();
    saved_.push_back({&t, t.localPosition(), t.localRotation()});
    WriteWorldPose(t, p.position, p.rotation);
  }
}

void Physics2D::RestorePoses() {
  for (size_t i = saved_.size(); i-- > 0;) {
    saved_[i].transform->SetLocalPosition(saved_[i].localPosition);
    saved_[i].transform->SetLocalRotation(saved_[i].localRotation);
  }
  saved_.clear();
}

}  // namespace engine
