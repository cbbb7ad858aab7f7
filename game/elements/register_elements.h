// Registers the level elements' component types and their fields, so level files can name them.
#pragma once

namespace engine {
class TypeRegistry;
}

void RegisterElementComponents(engine::TypeRegistry& types);
