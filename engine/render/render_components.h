// Registers the render module's components and their prefab fields by name.
#pragma once

namespace engine {

class TypeRegistry;

// Camera, SpriteRenderer, LineRenderer, ParticleSystem, TextRenderer.
void RegisterRenderComponents(TypeRegistry& types);

}  // namespace engine
