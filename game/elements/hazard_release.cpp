/*
 * Frees a hazard's body and books two delayed calls that halt and then destroy it, each testing
 * `isActivated` as it fires, so clearing that flag cancels whatever is still to come.
 */
#include "game/elements/hazard_release.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tweens.h"
#include "game/elements/trap.h"
#include "game/support/runtime.h"

namespace hazard_release {

void Stop(engine::Rigidbody2D* body) {
  if (!body) return;
  body->SetVelocity({0, 0});
  body->SetAngularVelocity(0);
  body->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
  body->SetIsKinematic(true);
}

void Start(Trap& hazard, engine::Rigidbody2D* body, std::function<void()> onStop) {
  if (body) body->SetIsKinematic(false);
  // The calls run seconds later, so they hold handles instead of the raw pointers. A hazard with
  // no body still gets both, since Stop ignores null.
  engine::Handle<Trap> self = &hazard;
  engine::Handle<engine::Rigidbody2D> held = body;
  engine::Tweens& tweens = game::Tweens();
  tweens.DelayedCall(
      self, kStop,
      [self, held, onStop = std::move(onStop)] {
        if (!self->isActivated) return;
        Stop(held.get());
        if (onStop) onStop();
      },
      true);
  tweens.DelayedCall(
      self, kRemove,
      [self] {
        if (self->isActivated) self->world().Destroy(self->gameObject());
      },
      true);
}

}  // namespace hazard_release
