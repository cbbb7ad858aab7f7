// Checks level assets the way the game will use them: each Levels/level_N.json is built into a
// World of its own through the prefab loader, then its board is inspected. Every problem is one
// line, "file: object: field: what is wrong", so a designer can go straight to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace level_check {

struct LevelFile {
  int number = 0;
  std::string path;  // asset path without extension: "Levels/level_3"
};

class LevelChecker {
 public:
  // `roots`: the asset folders, searched in order (the source assets first, then generated ones).
  explicit LevelChecker(std::vector<std::filesystem::path> roots);

  // The level files under the first root's Levels/ folder, by number. Files the game would never
  // load (a leading zero, a name that is not level_N) and gaps in the numbering are problems.
  std::vector<LevelFile> FindLevels(std::vector<std::string>& problems) const;

  // Every problem of one level ("Levels/level_3"); empty when it is fine.
  std::vector<std::string> Check(const std::string& levelPath) const;

 private:
  std::vector<std::filesystem::path> roots_;
};

// "assets/Levels/level_2.json", "Levels/level_2.json" or "Levels/level_2" -> "Levels/level_2";
// empty when `arg` names a file outside `assetsDir`.
std::string LevelPathFromArgument(const std::filesystem::path& assetsDir, const std::string& arg);

}  // namespace level_check
