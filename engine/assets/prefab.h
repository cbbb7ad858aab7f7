// A prefab: an object tree read from a JSON asset, ready to be built into a World any number of
// times. Components are made by registered type name and their fields filled by name
// (engine/core/reflect.h); references between objects of the prefab are paths of names.
//
//   auto level = world.Get<Assets>()->LoadPrefab("Levels/level_7");
//   GameObject* go = level ? level->Instantiate(world, controller) : nullptr;
//
// The format is described in docs/PREFABS.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

namespace prefab_detail {
struct PrefabDef;
}

class Prefab {
 public:
  Prefab(std::string path, std::string file, std::unique_ptr<prefab_detail::PrefabDef> def);
  ~Prefab();
  Prefab(const Prefab&) = delete;
  Prefab& operator=(const Prefab&) = delete;

  const std::string& path() const { return path_; }  // as asked for: "Levels/level_7"
  const std::string& file() const { return file_; }  // relative to its asset root: "Levels/level_7.json"

  // Builds the tree (under `parent`, or as a new root). Every field and reference is set before
  // the first Awake/OnEnable runs. On any error nothing is left in the world: the errors are
  // logged, appended to `errors` when given, and the result is null.
  GameObject* Instantiate(World& world, GameObject* parent = nullptr,
                          std::vector<std::string>* errors = nullptr) const;

  const prefab_detail::PrefabDef& def() const { return *def_; }

 private:
  std::string path_;
  std::string file_;
  std::unique_ptr<prefab_detail::PrefabDef> def_;
};

}  // namespace engine
