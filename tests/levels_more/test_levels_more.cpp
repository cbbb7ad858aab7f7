// Levels 4-10 played headless through the real input path. Each move is a drag along one of the
// level's hint lines (press on its first point, release on its last), read from the level's load
// line; a level whose hints do not solve it, or whose layout lets the character fall short, fails.
// Moving rings are caught by timing: the drags are due when the ring sits where the hint ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kDragTime = 0.6;
constexpr double kEndWait = 7.0;  // last move -> win check -> fall -> decision, with room to spare

struct Drag {
  int hint;
  double at;
  std::optional<std::vector<double>> from;  // where a moving hand is when the drag starts
};

struct LevelCase {
  int n;
  std::vector<Drag> drags;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.n; }

class LevelsMore : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / ("lr_levels_more_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  app::Options Base(int level) {
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.traceFile = (dir / "trace.jsonl").string();
    o.level = level;
    o.ads = "nofill";
    o.width = 180;  // nothing here looks at pixels
    o.height = 320;
    return o;
  }

  std::vector<json> Run(const app::Options& o) {
    fs::remove_all(dir / "data");
    EXPECT_EQ(app::RunHeadless(o), 0);
    std::ifstream in(dir / "trace.jsonl");
    std::vector<json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    return lines;
  }

  // The load line of `level`; play starts when the start-up loading bar hands over, and the
  // scripts' times below count from that moment.
  json LoadLine(int level) {
    auto o = Base(level);
    o.seconds = 12;
    for (const auto& l : Run(o))
      if (l["ev"] == "level" && l["what"] == "load") {
        playStart_ = l["rt"].get<double>();
        return l;
      }
    ADD_FAILURE() << "level " << level << " wrote no load line";
    return json::object();
  }

  std::vector<json> Play(int level, json actions) {
    for (auto& a : actions) a["at"] = a["at"].get<double>() + playStart_;
    std::ofstream(dir / "script.json") << json{{"actions", actions}}.dump();
    auto o = Base(level);
    o.scriptFile = (dir / "script.json").string();
    return Run(o);
  }

  fs::path dir;
  double playStart_ = 0;
};

std::vector<std::string> Outcomes(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l["ev"] == "level" && l["what"] != "load") out.push_back(l["what"]);
  return out;
}

bool Stored(const std::vector<json>& lines, const std::string& key, int value) {
  return std::any_of(lines.begin(), lines.end(), [&](const json& l) {
    return l["ev"] == "store" && l["key"] == key && l["value"] == value;
  });
}

bool Animated(const std::vector<json>& lines, const std::string& name) {
  return std::any_of(lines.begin(), lines.end(), [&](const json& l) { return l["ev"] == "anim" && l["name"] == name; });
}

json DragAction(double at, const json& from, const json& to) {
  return {{"at", at}, {"do", "drag"}, {"from", from}, {"to", to}, {"duration", kDragTime}};
}

class LevelWin : public LevelsMore, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelWin, TheHintMovesWinTheLevelAndUnlockTheNext) {
  const LevelCase& c = GetParam();
  json load = LoadLine(c.n);
  ASSERT_TRUE(load.contains("hints")) << load.dump();
  EXPECT_EQ(load["n"], c.n);
  ASSERT_EQ(load["hints"].size(), c.drags.size()) << "one drag per hint line";

  json actions = json::array();
  double last = 0;
  for (const Drag& d : c.drags) {
    const json& hint = load["hints"][static_cast<size_t>(d.hint)];
    actions.push_back(DragAction(d.at, d.from ? json(*d.from) : hint.front(), hint.back()));
    last = std::max(last, d.at);
  }
  actions.push_back({{"at", last + kEndWait}, {"do", "quit"}});
  auto lines = Play(c.n, actions);

  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
  // The last level file unlocks nothing past it: a stored level without a file would be a dead end.
  const char* assets = std::getenv("LR_ASSETS");
  bool nextExists = fs::exists(fs::path(assets ? assets : "assets") / "Levels" / ("level_" + std::to_string(c.n + 1) + ".json"));
  EXPECT_EQ(Stored(lines, "BiggestPlayLevelKey", c.n + 1), nextExists) << "BiggestPlayLevelKey stored as " << c.n + 1;
}

// Drags one move every 1.4 s from 1.0 s on, except where a moving ring sets the time.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWin,
    ::testing::Values(
        LevelCase{4, {{0, 1.0, {}}, {1, 2.4, {}}, {2, 3.8, {}}}},
        // The rail ring waits at its start until 2 s, then travels left at 1.25 a second: at 4.4 s
        // it is 3 along, at (0.8, -1.4), carrying the right hand.
        LevelCase{5, {{0, 1.0, {}}, {1, 2.4, {}}, {2, 4.4, std::vector<double>{0.8, -1.4}}}},
        LevelCase{6, {{0, 1.0, {}}, {1, 2.4, {}}, {2, 3.8, {}}}},
        LevelCase{7, {{0, 1.0, {}}, {1, 2.4, {}}, {2, 3.8, {}}}},
        LevelCase{8, {{0, 1.0, {}}, {1, 2.4, {}}}},
        LevelCase{9, {{0, 1.0, {}}, {1, 2.4, {}}, {2, 3.8, {}}}},
        // The swing passes its centre, where the hint ends, every 2 s: released there at 2 s and
        // taken from there again at 4 s.
        LevelCase{10, {{0, 1.4, {}}, {1, 2.6, {}}, {2, 4.0, {}}}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return "Level" + std::to_string(info.param.n); });

// Level 7: a hand let go over the pit drops the character in; it is shown hanging from the ledge.
TEST_F(LevelsMore, ADropIntoThePitOfLevelSevenShowsTheSecondLosePose) {
  json load = LoadLine(7);
  ASSERT_TRUE(load.contains("hints")) << load.dump();
  json actions = json::array();
  actions.push_back(DragAction(1.0, load["hints"][0].front(), json::array({-1.0, 0.5})));
  actions.push_back({{"at", 6.0}, {"do", "quit"}});
  auto lines = Play(7, actions);

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.front(), "lose");
  EXPECT_TRUE(Animated(lines, "z-07-1-lose2"));
  EXPECT_FALSE(Stored(lines, "BiggestPlayLevelKey", 8));
}

// Level 8: the finish ring over the crate ends the level at once, and the body lands on the crate,
// too far from the flag: the crate has to go (lightning) before that short route wins.
TEST_F(LevelsMore, TheShortRouteOfLevelEightLandsOnTheCrateAndLoses) {
  json load = LoadLine(8);
  ASSERT_TRUE(load.contains("nodes")) << load.dump();
  auto at = [&](int id) {
    for (const auto& n : load["nodes"])
      if (n["id"] == id) return json::array({n["x"], n["y"]});
    ADD_FAILURE() << "no node " << id;
    return json::array({0, 0});
  };
  // Nodes: 0, 1 start; 2 the finish ring over the crate; 3 the first of the far pair.
  json actions = json::array();
  actions.push_back(DragAction(1.0, at(1), at(3)));
  actions.push_back(DragAction(2.4, at(0), at(2)));
  actions.push_back({{"at", 8.0}, {"do", "quit"}});
  auto lines = Play(8, actions);

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.front(), "lose");
  EXPECT_FALSE(Stored(lines, "BiggestPlayLevelKey", 9));
}

}  // namespace
