// The services' component types for scenes and prefabs, and their class-level state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterServicesComponents(engine::TypeRegistry& types);
// No bridge, no ad manager, no quit flags, no link opener (between tests, or before a second World).
void ResetServicesState();

}  // namespace game
