// The services' component types for scenes and prefabs, and their class-level state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterServicesComponents(engine::TypeRegistry& types);
// No bridge, no ad, cross-promotion or services manager, no quit flags, no link opener, no data
// folder, no remote-config source (between tests, or before a second World).
void ResetServicesState();

}  // namespace game
