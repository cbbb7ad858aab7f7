/*
 * Loads the skeletons and prefabs that play uses ahead of the first level. LoadingScreen::Update
 * triggers it once while the bar is filling. The loaded results are not kept here: later loads
 * profit through the skeleton library of the World and the prefab cache.
 */
#include "game/flow/play_preload.h"

#include <array>

#include "engine/anim/skeleton_library.h"
#include "game/support/resources_cache.h"

namespace game {

namespace {
// The character's, the board's, every trap figure's and the tutorial hand's: a level may place
// any of them.
constexpr std::array<std::string_view, 18> kPlaySkeletons = {
    "Characters/Head",         "Characters/Electric",      "Characters/EndPose",     "Characters/HandHighlight",
    "Characters/HandImpact",   "Nodes/NodeFocus",          "Inpacts/InpactSkeleton", "Traps/Props/Bomb",
    "Traps/Skeletons/Dog",     "Traps/Skeletons/Father",   "Traps/Skeletons/Native", "Traps/Skeletons/Police",
    "Traps/Skeletons/Police2", "Traps/Skeletons/Security", "Traps/Skeletons/Spider", "Traps/Skeletons/Teacher",
    "Traps/Skeletons/Watcher", "Tutorial/HandTutorial"};
// The count is part of the type: one path more than it fails to compile, while one fewer leaves an
// empty path that would still be loaded.
constexpr std::array<std::string_view, 2> kPlayPrefabs = {"Characters/Player", "Inpacts/Inpact"};
}  // namespace

// The view points at a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> PlaySkeletons() { return kPlaySkeletons; }

void PreloadPlayAssets(engine::World& world) {
  auto& skeletons = engine::SkeletonLibrary::Of(world);
  for (std::string_view path : kPlaySkeletons) skeletons.Load(path);
  for (std::string_view path : kPlayPrefabs) ResourcesCache::LoadPrefab(path);
}

}  // namespace game
