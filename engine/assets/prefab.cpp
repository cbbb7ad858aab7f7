/*
 * Connects the loaded definition to the builder: Instantiate collects the builder's errors in its
 * own list, then logs them and hands the caller a copy.
 */
#include "engine/assets/prefab.h"

#include "engine/assets/prefab_builder.h"
#include "engine/assets/prefab_def.h"
#include "engine/core/log.h"

namespace engine {

Prefab::Prefab(std::string path, std::string file, std::unique_ptr<prefab_detail::PrefabDef> def)
    : path_(std::move(path)), file_(std::move(file)), def_(std::move(def)) {}

// Defined here, where PrefabDef is complete, because the unique_ptr has to delete it.
Prefab::~Prefab() = default;

GameObject* Prefab::Instantiate(World& world, GameObject* parent, std::vector<std::string>* errors) const {
  std::vector<std::string> found;
  GameObject* root = prefab_detail::BuildPrefab(*this, world, parent, found);
  for (const auto& line : found) log::Error(line);
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  return root;
}

}  // namespace engine
