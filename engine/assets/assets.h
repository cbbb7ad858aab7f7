// The asset service: finds pictures, sounds, skeletons and text by the game's paths, and loads
// prefabs (parsed once, then shared). It is the world's AssetDatabase too.
//
//   Assets& assets = Assets::Install(world);            // $LR_ASSETS, then generated assets
//   if (auto p = assets.LoadPrefab("Levels/level_7")) p->Instantiate(world, parent);
//   auto svg = assets.Find("Shops/ItemHands/Batman", AssetKind::Picture);
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/prefab.h"

namespace engine {

// What a path names, which decides the file extensions tried, in order.
enum class AssetKind {
  Picture,   // .svg, .png
  Sound,     // .wav, .ogg
  Skeleton,  // .json
  Text,      // .json, .txt
  Prefab,    // .json
};

class Assets : public AssetDatabase {
 public:
  explicit Assets(std::vector<std::filesystem::path> roots = DefaultRoots());
  ~Assets() override;

  // Adds the service to `world`, reachable as world.Get<Assets>() and world.Get<AssetDatabase>().
  static Assets& Install(World& world, std::vector<std::filesystem::path> roots = DefaultRoots());

  static std::span<const std::string_view> Extensions(AssetKind kind);

  // The file for `path` ("Sounds/sfx_button"): a path ending in one of the kind's extensions is
  // taken as it is, otherwise each extension is tried on each root in turn (roots first).
  // Absolute paths and paths with ".." find nothing.
  std::optional<std::filesystem::path> Find(std::string_view path, AssetKind kind) const;
  bool Exists(std::string_view path, AssetKind kind) const { return Find(path, kind).has_value(); }

  // "Levels/level_7" -> <root>/Levels/level_7.json, parsed once and cached. Null for a missing
  // asset, silently (callers ask for optional ones). A broken one, or one whose nested prefabs are
  // missing, broken or form a cycle, logs one line per problem, appends them to `errors` when
  // given, and is null (and not cached, so a fixed file is read again).
  std::shared_ptr<const Prefab> LoadPrefab(std::string_view path, std::vector<std::string>* errors = nullptr);

  // Forgets cached prefabs that nothing else holds; returns how many went.
  size_t ReleaseUnused();
  void ClearCache() { cache_.clear(); }

 private:
  // `where` starts the error lines of a nested load ("file: object: prefab"); empty at top level.
  std::shared_ptr<const Prefab> Load(const std::string& path, const std::string& where,
                                     std::vector<std::string>& errors);

  std::unordered_map<std::string, std::shared_ptr<const Prefab>> cache_;
  std::vector<std::string> loading_;  // files being parsed, outermost first: finds cycles
  std::unordered_set<std::string> failed_;  // files found broken during the current load
};

}  // namespace engine
