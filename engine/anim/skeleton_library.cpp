/*
 * Loads skeletons for one World by asking its AssetDatabase for a file, parsing the text and
 * caching the outcome under the requested path.
 */
#include "engine/anim/skeleton_library.h"

#include "engine/anim/skeleton_json.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"

namespace engine {

SkeletonLibrary& SkeletonLibrary::Of(World& world) {
  if (auto* lib = world.Get<SkeletonLibrary>()) return *lib;
  return world.AddService<SkeletonLibrary>(world);
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::Load(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  std::shared_ptr<const SkeletonData> data;
  // With no AssetDatabase in the world the lookup counts as not found.
  const AssetDatabase* assets = world_.Get<AssetDatabase>();
  auto file = assets ? assets->Resolve(path, {".json"}) : std::nullopt;
  if (!file) {
    log::Error(std::string(path) + ": no skeleton file (.json) under the asset roots");
  } else if (auto text = AssetDatabase::ReadText(*file); !text) {
    log::Error(file->string() + ": cannot read the skeleton file");
  } else {
    std::string error;
    data = ParseSkeletonJson(*text, std::string(path), file->string(), error);
    if (!data) log::Error(error);
  }
  // Null results are stored too, so a bad path logs once and then stays null until Clear.
  cache_.emplace(std::string(path), data);
  return data;
}

}  // namespace engine
