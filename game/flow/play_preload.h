// What play needs parsed before its first level: read while the start-up loading bar fills, so
// the first level comes up without parsing the character's skeletons on the spot.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// Skeletons the character, the level nodes and the impact effect animate with.
std::span<const std::string_view> PlaySkeletons();
// Parses them (and the character prefab) into the world's caches; a missing one logs its error
// once, as it would at level load.
void PreloadPlayAssets(engine::World& world);

}  // namespace game
