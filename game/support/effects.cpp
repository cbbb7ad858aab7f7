/*
 * Loads a prefab, instantiates it under a parent, places it and starts its FxPlayer if it has one.
 */
#include "game/support/effects.h"

#include "engine/assets/prefab.h"
#include "engine/core/world.h"
#include "game/support/fx_player.h"
#include "game/support/resources_cache.h"

engine::GameObject* PlayEffect(engine::GameObject* parent, std::string_view path, engine::Vec3 position) {
  auto prefab = ResourcesCache::LoadPrefab(path);
  if (!prefab || !parent) return nullptr;
  engine::GameObject* go = prefab->Instantiate(parent->world(), parent);
  if (!go) return nullptr;
  go->transform().SetPosition(position);
  // Without an FxPlayer nothing here schedules the removal, so the object stays until something
  // else destroys it.
  if (auto* fx = go->GetComponent<FxPlayer>()) fx->Play(0.01f, 2);
  return go;
}
