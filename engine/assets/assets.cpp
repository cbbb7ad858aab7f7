/*
 * Maps asset paths to files by kind and turns prefab files into shared const Prefab objects.
 * LoadPrefab starts a recursive Load: parsing a file calls back into Load for nested prefabs, and
 * all levels write to one error list. Three members steer this: the cache holds finished prefabs
 * across calls, the loading stack has entries only while files are being parsed, and the failed
 * set lasts until the next LoadPrefab.
 */
#include "engine/assets/assets.h"

#include <algorithm>
#include <array>

#include "engine/assets/prefab_def.h"
#include "engine/assets/prefab_parser.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 2> kPicture{".svg", ".png"};
constexpr std::array<std::string_view, 2> kSound{".wav", ".ogg"};
constexpr std::array<std::string_view, 1> kJson{".json"};
constexpr std::array<std::string_view, 2> kText{".json", ".txt"};

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

Assets::Assets(std::vector<std::filesystem::path> roots) : AssetDatabase(std::move(roots)) {}

Assets::~Assets() = default;

Assets& Assets::Install(World& world, std::vector<std::filesystem::path> roots) {
  Assets& assets = world.AddService<Assets>(std::move(roots));
  // Code that asks only for AssetDatabase, such as SkeletonLibrary, gets this same object and its
  // roots through the alias.
  world.Alias<AssetDatabase>(assets);
  return assets;
}

std::span<const std::string_view> Assets::Extensions(AssetKind kind) {
  switch (kind) {
    case AssetKind::Picture: return kPicture;
    case AssetKind::Sound: return kSound;
    case AssetKind::Skeleton: return kJson;
    case AssetKind::Text: return kText;
    case AssetKind::Prefab: return kJson;
  }
  return {};
}

std::optional<std::filesystem::path> Assets::Find(std::string_view path, AssetKind kind) const {
  if (!IsSafePath(path)) return std::nullopt;
  auto exts = Extensions(kind);
  // Only the kind's own extensions count: for a Picture, "a.svg" is looked up exactly, while
  // "a.v2" becomes "a.v2.svg", then "a.v2.png".
  bool named = std::any_of(exts.begin(), exts.end(), [&](std::string_view e) { return EndsWith(path, e); });
  std::error_code ec;
  for (const auto& root : roots()) {
    if (named) {
      auto f = root / std::string(path);
      if (std::filesystem::is_regular_file(f, ec)) return f;
      continue;
    }
    for (auto ext : exts) {
      auto f = root / (std::string(path) + std::string(ext));
      if (std::filesystem::is_regular_file(f, ec)) return f;
    }
  }
  return std::nullopt;
}

std::shared_ptr<const Prefab> Assets::LoadPrefab(std::string_view path, std::vector<std::string>* errors) {
  std::vector<std::string> found;
  // Starts each load with no known failures, so a file corrected since the last call is parsed
  // again.
  failed_.clear();
  auto prefab = Load(std::string(path), "", found);
  for (const auto& line : found) log::Error(line);
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  return prefab;
}

std::shared_ptr<const Prefab> Assets::Load(const std::string& path, const std::string& where,
                                           std::vector<std::string>& errors) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<const Prefab> {
    errors.push_back(log::OneLine((where.empty() ? path : where) + ": " + what));  // paths come from files
    return nullptr;
  };
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (!IsSafePath(path)) return fail("\"" + path + "\" is not an asset path (absolute, or climbing out with \"..\")");

  // The cycle and failure checks use the file name, so "a" and "a.json" count as one file there,
  // though the cache keys them separately.
  std::string file = EndsWith(path, ".json") ? path : path + ".json";
  if (auto cycle = std::find(loading_.begin(), loading_.end(), file); cycle != loading_.end()) {
    std::string chain;
    // If a nests b and b nests a, the stack is a.json, b.json and the text reads "a.json -> b.json
    // -> a.json".
    for (auto it = cycle; it != loading_.end(); ++it) chain += *it + " -> ";
    return fail("nested prefabs form a cycle: " + chain + file);
  }
  auto found = Find(file, AssetKind::Prefab);
  if (!found) {
    if (where.empty()) return nullptr;  // a missing asset asked for directly is not an error
    return fail("no prefab \"" + path + "\"");
  }
  auto text = ReadText(*found);
  if (!text) return fail(where.empty() ? "cannot read the file" : "cannot read \"" + file + "\"");

  if (failed_.count(file)) return nullptr;  // its lines are already in this load's report
  size_t before = errors.size();
  loading_.push_back(file);
  auto def = prefab_detail::ParsePrefab(
      *text, file, std::filesystem::path(file).stem().string(),
      [&](const std::string& nested, const std::string& at) { return Load(nested, at, errors); }, errors);
  loading_.pop_back();
  // Comparing with `before` rejects a prefab whose nested loads or own parse added lines, while
  // ignoring lines already there from earlier ones.
  if (!def || errors.size() != before) {
    failed_.insert(file);
    return nullptr;
  }

  auto prefab = std::make_shared<const Prefab>(path, file, std::move(def));
  cache_[path] = prefab;
  return prefab;
}

size_t Assets::ReleaseUnused() {
  size_t released = 0;
  // A prefab held only by another unused prefab becomes unused once that one goes: repeat.
  for (bool again = true; again;) {
    again = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
      // A count of one means the cache is the sole owner; a prefab some caller or nesting prefab
      // still holds is kept.
      if (it->second.use_count() == 1) {
        it = cache_.erase(it);
        ++released;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return released;
}

}  // namespace engine
