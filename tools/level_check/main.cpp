// level_check [--play] <assets-dir> [level files...]: checks every Levels/level_N.json (or the
// given ones) and prints one line per problem. With --play each level that passes the board checks
// is also played in the game (hints, drops, shorter routes, the HUD) and its fewest moves printed.
// Exit 0 when all are fine, 1 when any has a problem, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/level_check/level_checker.h"
#include "tools/level_check/play_check.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  bool play = argc > 1 && std::string(argv[1]) == "--play";
  if (play) {
    --argc;
    ++argv;
  }
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::fprintf(stderr, "usage: level_check [--play] <assets-dir> [level files...]\n");
    return 2;
  }
  fs::path assetsDir = argv[1];
  std::error_code ec;
  if (!fs::is_directory(assetsDir, ec)) {
    std::fprintf(stderr, "level_check: no folder '%s'\n", assetsDir.string().c_str());
    return 2;
  }
  std::vector<fs::path> roots{assetsDir};
  // Synthesised sounds live in the build tree.
  if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) roots.emplace_back(g);
  engine::log::SetEcho(false);  // every problem is printed once, below

  level_check::LevelChecker checker(roots);
  std::vector<std::string> problems;
  std::vector<std::string> levels;
  if (argc > 2) {
    for (int i = 2; i < argc; ++i) {
      std::string path = level_check::LevelPathFromArgument(assetsDir, argv[i]);
      if (path.empty()) {
        std::fprintf(stderr, "level_check: '%s' is not under '%s'\n", argv[i], assetsDir.string().c_str());
        return 2;
      }
      levels.push_back(path);
    }
  } else {
    for (const auto& f : checker.FindLevels(problems)) levels.push_back(f.path);
    if (levels.empty() && problems.empty()) problems.push_back("Levels: no level files under " + assetsDir.string());
  }
  for (const auto& level : levels) {
    auto found = checker.Check(level);
    problems.insert(problems.end(), found.begin(), found.end());
    if (!play || !found.empty()) continue;
    auto report = level_check::CheckPlay(roots, level);
    std::printf("%s\n", level_check::FewestMovesLine(level, report).c_str());
    std::fflush(stdout);
    problems.insert(problems.end(), report.problems.begin(), report.problems.end());
  }
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  std::fflush(stdout);
  if (!problems.empty()) {
    std::fprintf(stderr, "level_check: %zu problem%s in %zu level%s\n", problems.size(), problems.size() == 1 ? "" : "s",
                 levels.size(), levels.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("level_check: %zu level%s, all fine\n", levels.size(), levels.size() == 1 ? "" : "s");
  return 0;
}
