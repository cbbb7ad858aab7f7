// The parsed form of a prefab file: plain definitions, validated once at load, built many times.
// Internal to engine/assets.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class Prefab;
}

namespace engine::prefab_detail {

// The properties an object entry (or an override) may set; unset ones keep what the object has.
struct ObjectProps {
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<std::string> layerName;  // resolved against the world's layer names
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<float> rotation;
  std::optional<Vec3> scale;
};

struct FieldDef {
  std::string name;
  std::shared_ptr<const FieldReader> value;  // points into the prefab's parsed document
};

struct ComponentDef {
  std::string type;
  std::optional<bool> enabled;
  std::vector<FieldDef> fields;
};

// Changes made by an outer prefab to an object inside a nested instance.
struct OverrideDef {
  std::string target;  // path of names from the instance root; "" is the root
  std::string where;   // the target's path as the outer file's errors name it
  ObjectProps props;
  std::vector<ComponentDef> components;  // fields of components the target already has
};

struct ObjectDef {
  std::string where;  // path of names from the prefab root, for error lines
  ObjectProps props;
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
  std::shared_ptr<const Prefab> nested;  // set when the entry places another prefab
  std::vector<OverrideDef> overrides;
};

struct PrefabDef {
  std::shared_ptr<const void> document;  // keeps the readers' JSON alive
  ObjectDef root;
  size_t objects = 0;  // objects one build makes, placed prefabs' included
  int depth = 0;       // levels of the built tree, placed prefabs' included
};

}  // namespace engine::prefab_detail
