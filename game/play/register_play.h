// Registers the components of play, the character and the level elements with their fields, so
// level and character prefabs can carry them.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterPlayComponents(engine::TypeRegistry& types);
