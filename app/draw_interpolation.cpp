/*
 * Hands the renderer two hooks, one showing bodies at poses blended by the fixed-step fraction,
 * the other restoring them; both capture the world's objects without owning them.
 */
#include "app/draw_interpolation.h"

#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_system.h"

namespace app {

void InterpolateBodies(engine::World& world) {
  auto* physics = world.Get<engine::Physics2D>();
  auto* render = world.Get<engine::RenderSystem>();
  if (!physics || !render) return;
  physics->SetInterpolation(true);
  render->SetPoseHooks([&world, physics] { physics->ShowInterpolated(world.fixedStepFraction()); },
                       [physics] { physics->RestorePoses(); });
}

}  // namespace app
