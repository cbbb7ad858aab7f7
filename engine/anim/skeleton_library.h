// The World's cache of skeleton assets: each path is read and parsed once, good or bad.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/skeleton_data.h"
#include "engine/core/world.h"

namespace engine {

class SkeletonLibrary : public Service {
 public:
  explicit SkeletonLibrary(World& world) : world_(world) {}

  // The world's library, added on first use.
  static SkeletonLibrary& Of(World& world);

  // The skeleton at asset path `path` ("Characters/Head" -> Characters/Head.json under an asset
  // root, found through the world's AssetDatabase), or null after one error line when it is
  // missing or broken.
  std::shared_ptr<const SkeletonData> Load(std::string_view path);
  // Whether `path` was loaded already (good or bad): a Load of it reads no file.
  bool Holds(std::string_view path) const { return cache_.find(path) != cache_.end(); }
  // Forgets every loaded skeleton (the next Load reads the file again).
  void Clear() { cache_.clear(); }

 private:
  World& world_;
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache_;
};

}  // namespace engine
