/*
 * Resolves asset paths to files by trying the roots in list order, so an earlier root hides the
 * same asset in a later one.
 */
#include "engine/assets/asset_database.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

bool AssetDatabase::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::filesystem::path p{std::string(path)};
  // Whole path components are compared, so "a/../b" is refused while "a..b/c" passes.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::filesystem::path> AssetDatabase::Resolve(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  if (!IsSafePath(path)) return std::nullopt;
  std::filesystem::path rel{std::string(path)};
  std::error_code ec;
  for (const auto& root : roots_) {
    // With ".json" allowed, "level.v2" is tried as written first, then as "level.v2.json", before
    // the next root.
    if (rel.has_extension()) {
      auto f = root / rel;
      if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    for (auto ext : extensions) {
      auto f = root / (std::string(path) + std::string(ext));
      if (std::filesystem::is_regular_file(f, ec)) return f;
    }
  }
  return std::nullopt;
}

std::optional<std::string> AssetDatabase::ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  // An empty file sets failbit on `ss`, not on `in`, so it yields an empty string, not nullopt.
  return ss.str();
}

std::vector<std::filesystem::path> AssetDatabase::DefaultRoots() {
  std::vector<std::filesystem::path> roots;
  const char* a = std::getenv("LR_ASSETS");
  roots.emplace_back(a && *a ? a : "assets");
  const char* g = std::getenv("LR_GENERATED_ASSETS");
  if (g && *g) roots.emplace_back(g);
  return roots;
}

}  // namespace engine
