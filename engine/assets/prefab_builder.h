// Builds a parsed prefab into a World. Internal to engine/assets.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Prefab;
class World;
}  // namespace engine

namespace engine::prefab_detail {

// The new root (placed under `parent`, activated), or null with error lines added to `errors`
// and nothing left in the world.
GameObject* BuildPrefab(const Prefab& prefab, World& world, GameObject* parent, std::vector<std::string>& errors);

}  // namespace engine::prefab_detail
