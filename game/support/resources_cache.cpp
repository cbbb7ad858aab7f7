/*
 * Passes asset requests to the world's asset and audio services, looking each service up on every
 * call. An absent service gives the same answer as an absent asset: null, false or nullopt.
 */
#include "game/support/resources_cache.h"

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/support/runtime.h"

namespace {
engine::Assets* AssetService() { return game::World().Get<engine::Assets>(); }
}  // namespace

std::shared_ptr<const engine::Prefab> ResourcesCache::LoadPrefab(std::string_view path) {
  auto* assets = AssetService();
  return assets ? assets->LoadPrefab(path) : nullptr;
}

bool ResourcesCache::HasPrefab(std::string_view path) {
  auto* assets = AssetService();
  return assets && assets->Exists(path, engine::AssetKind::Prefab);
}

std::shared_ptr<const engine::AudioClip> ResourcesCache::LoadClip(std::string_view path) {
  auto* audio = game::World().Get<engine::Audio>();
  return audio ? audio->LoadClip(path) : nullptr;
}

std::optional<std::string> ResourcesCache::LoadSprite(std::string_view path) {
  auto* assets = AssetService();
  // Checks that the picture exists without loading it.
  if (!assets || !assets->Exists(path, engine::AssetKind::Picture)) return std::nullopt;
  // Returns an owned copy, so the result may outlive the text behind `path`.
  return std::string(path);
}
