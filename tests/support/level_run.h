// A fresh install started on a level, playing a script headless for a set time: the trace it
// wrote, one JSON object a line. For tests that read what a scripted play did.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"

namespace level_run {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::vector<json> Parse(const std::string& trace) {
  std::vector<json> lines;
  std::istringstream in(trace);
  for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
  return lines;
}

inline std::vector<json> Events(const std::vector<json>& lines, const std::string& ev) {
  std::vector<json> out;
  for (const auto& l : lines)
    if (l["ev"] == ev) out.push_back(l);
  return out;
}

class LevelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / ("lr_run_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The options of a fresh install started on `level` (the run lasts until the script ends).
  app::Options Base(int level) const {
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.traceFile = (dir / "trace.jsonl").string();
    o.level = level;
    o.ads = "nofill";  // no full-screen ad between the player and the board
    o.width = 180;     // nothing here looks at pixels: a small surface keeps the runs fast
    o.height = 320;
    return o;
  }
  // Runs `o` on a fresh data folder, playing `actions` when there are any; the trace, as written.
  std::string RunText(app::Options o, const json& actions) {
    fs::remove_all(dir / "data");
    if (!actions.empty()) {
      std::ofstream(dir / "script.json") << json{{"actions", actions}}.dump();
      o.scriptFile = (dir / "script.json").string();
    }
    EXPECT_EQ(app::RunHeadless(o), 0);
    std::ifstream in(dir / "trace.jsonl", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<json> Run(const json& actions, double seconds, int level = 1) {
    app::Options o = Base(level);
    o.seconds = seconds;
    return Parse(RunText(o, actions));
  }
  static std::vector<json> Events(const std::vector<json>& lines, const std::string& ev) {
    return level_run::Events(lines, ev);
  }
  // The load line of the level a run without a script starts on (play starts when the
  // start-up loading bar hands over, about 10 s in).
  json LoadLine(int level = 1) {
    for (const auto& l : Run(json::array(), 11, level))
      if (l["ev"] == "level" && l["what"] == "load") return l;
    ADD_FAILURE() << "level " << level << " wrote no load line";
    return json::object();
  }

  fs::path dir;
};

}  // namespace level_run
