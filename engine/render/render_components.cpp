/*
 * Ties the name of each render component, and of its settable fields, to the C++ type and its
 * member pointers in a TypeRegistry. The names are plain strings, separate from the C++
 * identifiers: renaming a member leaves the registered name alone, while changing a string changes
 * the name that prefabs must use. A new member stays unknown to the registry until it gets a Field
 * line here.
 */
#include "engine/render/render_components.h"

#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

namespace engine {

void RegisterRenderComponents(TypeRegistry& types) {
  // No sortingOrder is registered here, unlike for the four drawing components below.
  types.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("main", &Camera::main);

  // The name matches what SpriteRenderer::TypeName returns, so the two must change together. A
  // `size` side left at zero is not an error: DrawnSize works it out from the picture when the
  // sprite is drawn. `sortingOrder` is declared in the base class Renderer, hence the pointer to a
  // base member.
  types.Register<SpriteRenderer>("SpriteRenderer")
      .Field("picture", &SpriteRenderer::picture)
      .Field("size", &SpriteRenderer::size)
      .Field("pivot", &SpriteRenderer::pivot)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("sortingOrder", &Renderer::sortingOrder);

  // Positions are registered along with `useWorldSpace`, the flag that goes with them, so both can
  // be set from data.
  types.Register<LineRenderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("material", &LineRenderer::material)
      .Field("textureOffset", &LineRenderer::textureOffset)
      .Field("numCapVertices", &LineRenderer::numCapVertices)
      .Field("sortingOrder", &Renderer::sortingOrder);

  // `startColor` and `endColor` are registered beside the separate `colorOverLifetime` field, so
  // each can be set independently of the others. `picture` is registered under the same name as
  // the sprite's.
  types.Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("picture", &ParticleSystem::picture)
      .Field("sortingOrder", &Renderer::sortingOrder);

  // `pivot` and `color` carry the same names as on SpriteRenderer; each registration binds its own
  // class's member.
  types.Register<TextRenderer>("TextRenderer")
      .Field("text", &TextRenderer::text)
      .Field("fontSize", &TextRenderer::fontSize)
      .Field("color", &TextRenderer::color)
      .Field("alignment", &TextRenderer::alignment)
      .Field("pivot", &TextRenderer::pivot)
      .Field("maxWidth", &TextRenderer::maxWidth)
      .Field("bold", &TextRenderer::bold)
      .Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
