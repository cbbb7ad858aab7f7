// Effects placed in a level: a prefab instantiated at a point under a parent and started.
#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// Instantiates `path` ("Effects/FxBroken") under `parent` at `position` and, when it carries an
// FxPlayer, plays it (0.01 s to the particles, removed after 2 s). Null when the asset is missing.
engine::GameObject* PlayEffect(engine::GameObject* parent, std::string_view path, engine::Vec3 position);
