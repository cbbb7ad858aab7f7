// What a prefab may hold: past these a load fails with an error line instead of exhausting the
// stack, the memory or the physics engine.
#pragma once

#include <cstddef>

namespace engine {

// Levels of objects one build may make (placed prefabs' trees included).
inline constexpr int kMaxPrefabDepth = 64;
// Objects one build may make (every placed prefab counted as often as it is placed).
inline constexpr size_t kMaxPrefabObjects = 20000;
// Positions, sizes, scales and amplitudes in prefab fields lie within +-this (world units).
inline constexpr double kMaxCoordinate = 1e4;

}  // namespace engine
