// Loads assets by the game's paths ("Levels/level_7", "Sounds/sfx_button"). Keeps no table of its
// own: every call goes to the engine's loaders (which cache what they parse).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Prefab;
class AudioClip;
}  // namespace engine

class ResourcesCache {
 public:
  // None when there is no such asset.
  static std::shared_ptr<const engine::Prefab> LoadPrefab(std::string_view path);
  static std::shared_ptr<const engine::AudioClip> LoadClip(std::string_view path);
  // Whether a prefab file exists at the path (nothing is parsed).
  static bool HasPrefab(std::string_view path);
  // A picture's path when the picture exists (sprites are drawn by path).
  static std::optional<std::string> LoadSprite(std::string_view path);
};
