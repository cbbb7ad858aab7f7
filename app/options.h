// Command-line options of the longreach binary.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest run, and the latest moment a run or a script may name (a day).
inline constexpr double kMaxSeconds = 86400;

struct Screenshot {
  std::string file;
  double seconds = 0;
};

struct Options {
  bool headless = false;
  std::string dataDir;    // empty: the platform's app data folder
  std::string assetsDir;  // empty: ./assets (or $LR_ASSETS)
  std::vector<std::string> assetRoots;  // set by tools: every asset folder in search order (wins over assetsDir)
  unsigned long long seed = 1;
  std::optional<int> level;
  std::string scriptFile;
  std::string traceFile;
  std::optional<double> seconds;
  std::vector<Screenshot> screenshots;
  std::string ads;  // simulated | reward | decline | nofill; empty: simulated in a window, none headless
  std::string remoteConfig;  // FILE or http(s) URL; empty: $LONGREACH_REMOTE_CONFIG, else the defaults
  int width = 540;   // headless, and a window given --size
  int height = 960;
  bool sizeGiven = false;  // without --size a window fits the display
  std::string sandbox;
  std::string lang;  // zh | en; empty: the system's locale
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error` to one line (input quoted in
// it has its control characters escaped).
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
