// The play check: a level is played in the real game (see PlaySession) and rejected unless its
// hints win, no plain drop of a hand wins, no route shorter than the hints wins, and nothing a
// finger must reach lies under the HUD's buttons or title.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace level_check {

struct PlayReport {
  std::vector<std::string> problems;  // "file: object: field: what is wrong"
  int hints = 0;
  std::optional<int> fewestMoves;     // the shortest route the game let win; none when nothing won
};

// `levelPath`: "Levels/level_3"; `roots`: the asset folders in search order.
PlayReport CheckPlay(const std::vector<std::filesystem::path>& roots, const std::string& levelPath);

// "Levels/level_3: fewest moves 4 (hints 4)".
std::string FewestMovesLine(const std::string& levelPath, const PlayReport& report);

}  // namespace level_check
