// Finds assets by the game's paths ("Levels/level_7", "Sounds/sfx_button") on a list of roots:
// the source assets/ folder first, then generated assets in the build tree.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class AssetDatabase : public Service {
 public:
  AssetDatabase() = default;
  explicit AssetDatabase(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

  void AddRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }
  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  // The file for `path` with the first of `extensions` (".svg", ".png", ...) that exists; a path
  // that already names an extension is looked up as it is. Paths that climb out of a root ("..")
  // or are absolute are refused.
  std::optional<std::filesystem::path> Resolve(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) const;
  // Whole file as text; nullopt when missing or unreadable.
  static std::optional<std::string> ReadText(const std::filesystem::path& file);

  // The roots a program uses by default: $LR_ASSETS (or ./assets) then $LR_GENERATED_ASSETS.
  static std::vector<std::filesystem::path> DefaultRoots();
  // A path that stays inside a root: relative, no "..", no backslashes.
  static bool IsSafePath(std::string_view path);

 private:
  std::vector<std::filesystem::path> roots_;
};

}  // namespace engine
