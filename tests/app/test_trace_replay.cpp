// A headless run is a pure function of its script and seed: the same inputs write the same trace,
// byte for byte, so a recorded trace can be compared against a later build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"
#include "tests/support/level_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TraceReplay : public level_run::LevelRunTest {
 protected:
  // A fresh install on the same paths every time, so nothing but the run itself can differ.
  std::string Run(int level, const json& actions, double seconds) {
    app::Options o = Base(level);
    o.seed = 7;
    o.seconds = seconds;
    return RunText(o, actions);
  }
};

TEST_F(TraceReplay, TheSameScriptAndSeedWriteTheSameTrace) {
  constexpr int kLevel = 3;
  json load;
  std::istringstream lines(Run(kLevel, json::array(), 11));  // play starts after the loading screen
  for (std::string l; std::getline(lines, l);) {
    json j = json::parse(l);
    if (j["ev"] == "level" && j["what"] == "load") load = j;
  }
  ASSERT_TRUE(load.contains("hints")) << "level " << kLevel << " wrote no load line";
  // The level's own hint lines played as drags: the hands travel, the arms stretch.
  json actions = json::array();
  double at = load.value("rt", 0.0) + 1.0;
  for (const auto& hint : load["hints"]) {
    actions.push_back({{"at", at}, {"do", "drag"}, {"from", hint.front()}, {"to", hint.back()}, {"duration", 0.6}});
    at += 1.4;
  }
  const std::string first = Run(kLevel, actions, at + 4);
  const std::string second = Run(kLevel, actions, at + 4);
  ASSERT_NE(first.find("\"ev\":\"input\""), std::string::npos) << "the drags reached the game";
  if (first == second) return;
  size_t at1 = 0;
  while (at1 < first.size() && at1 < second.size() && first[at1] == second[at1]) ++at1;
  size_t lineStart = first.rfind('\n', at1);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  FAIL() << "the traces part at byte " << at1 << ":\n  " << first.substr(lineStart, first.find('\n', at1) - lineStart)
         << "\n  " << second.substr(lineStart, second.find('\n', at1) - lineStart);
}

}  // namespace
