// Plays the shipped levels headless through the real input path, one table of levels. The drags
// follow each level's own hint lines, read from the trace's level load line (a press on the hand's
// node, a move every frame, a release on the target node), so a level whose hints do not solve it
// fails here; moving rings are caught by timing. The levels' own traps are played as well: a drop
// over empty space on level 1, the out-of-reach ring of level 3, the pit of level 7 and the crate
// of level 8.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"
#include "tests/support/level_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFirstDrag = 1.0;   // the body has settled and the head is on its rest animation
constexpr double kDragTime = 0.6;
constexpr double kMoveGap = 1.4;     // a drag, the 0.2 s travel to the node, and a pause
constexpr double kEndWait = 7.0;     // last move -> win check -> fall -> win, with room to spare

class LevelPlay : public level_run::LevelRunTest {
 protected:
  // A fresh install meets the gift offer as levels 3, 8, 13... start. These plays turn it down
  // with the back key as soon as declining works, and script the board from when the game runs
  // again: the load line's time is moved on by kGiftTurnedDown.
  static constexpr double kGiftBack = 1.1;        // after the load: the back key declines
  static constexpr double kGiftTurnedDown = 1.3;  // after the load: the board is the player's
  static bool OffersGift(int level) { return (level + 2) % 5 == 0; }

  json LoadLine(int level) {
    json load = LevelRunTest::LoadLine(level);
    loadTime_ = load.value("rt", 0.0);
    if (OffersGift(level)) load["rt"] = loadTime_ + kGiftTurnedDown;
    return load;
  }
  // A fresh install that starts on `level` and plays `actions`; the trace it wrote.
  std::vector<json> Play(int level, const json& actions) {
    json all = actions;
    if (OffersGift(level)) all.insert(all.begin(), json{{"at", loadTime_ + kGiftBack}, {"do", "back"}});
    return level_run::Parse(RunText(Base(level), all));
  }

 private:
  double loadTime_ = 0;
};

using level_run::Events;

int PlayedCount(const std::vector<json>& lines, const std::string& sound) {
  int n = 0;
  for (const auto& l : Events(lines, "sound"))
    if (l["name"] == sound && l["played"] == true) ++n;
  return n;
}

json NodeById(const json& load, int id) {
  for (const auto& n : load["nodes"])
    if (n["id"] == id) return n;
  ADD_FAILURE() << "no node " << id << " in " << load.dump();
  return json{{"x", 0}, {"y", 0}};
}

// The head's animation names in the order they were set.
std::vector<std::string> HeadAnimations(const std::vector<json>& lines) {
  std::vector<std::string> names;
  for (const auto& l : Events(lines, "anim")) {
    std::string obj = l["obj"];
    if (obj.size() >= 14 && obj.compare(obj.size() - 14, 14, "character/head") == 0) names.push_back(l["name"]);
  }
  return names;
}

// Seconds after the level was loaded, on the script's clock.
double After(const json& load, double seconds) { return load.value("rt", 0.0) + seconds; }

json DragAction(double at, const json& from, const json& to, double duration = kDragTime) {
  return {{"at", at}, {"do", "drag"}, {"from", from}, {"to", to}, {"duration", duration}};
}

std::vector<std::string> Outcomes(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : Events(lines, "level"))
    if (l["what"] != "load") out.push_back(l["what"]);
  return out;
}

bool Stored(const std::vector<json>& lines, const std::string& key, int value) {
  auto store = Events(lines, "store");
  return std::any_of(store.begin(), store.end(), [&](const json& l) { return l["key"] == key && l["value"] == value; });
}

bool Animated(const std::vector<json>& lines, const std::string& name) {
  auto anims = Events(lines, "anim");
  return std::any_of(anims.begin(), anims.end(), [&](const json& l) { return l["name"] == name; });
}

// One move of a level's solution: the hint line it follows, when (seconds after the load) and, for
// a hand carried by a moving ring, where the hand is when the drag starts.
struct Drag {
  double at;
  std::optional<std::vector<double>> from;
};

struct LevelCase {
  int n;
  std::vector<Drag> drags;  // empty: one drag per hint line, every 1.4 s from 1.0 s on
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.n; }

// One drag per hint line, from its first point (the hand's node) to its last (the target node).
json DragsAlongHints(const json& load, const std::vector<Drag>& drags) {
  json actions = json::array();
  double last = 0;
  for (size_t i = 0; i < load["hints"].size(); ++i) {
    const json& hint = load["hints"][i];
    Drag d = i < drags.size() ? drags[i] : Drag{kFirstDrag + kMoveGap * static_cast<double>(i), std::nullopt};
    actions.push_back(DragAction(After(load, d.at), d.from ? json(*d.from) : hint.front(), hint.back()));
    last = std::max(last, d.at);
  }
  actions.push_back({{"at", After(load, last + kEndWait)}, {"do", "quit"}});
  return actions;
}

class LevelWin : public LevelPlay, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelWin, TheHintLinesPlayedAsDragsWinTheLevel) {
  const LevelCase& c = GetParam();
  const int n = c.n;
  json load = LoadLine(n);
  ASSERT_TRUE(load.contains("hints")) << load.dump();
  // The load line is enough to script the level: nodes, the hands' start nodes, reach, finish, hints.
  EXPECT_EQ(load["n"], n);
  EXPECT_GE(load["nodes"].size(), 3u);
  ASSERT_TRUE(load["hands"]["left"].is_number() && load["hands"]["right"].is_number()) << load.dump();
  EXPECT_GT(load["armLength"].get<double>(), 0);
  EXPECT_EQ(load["finishPos"].size(), 2u);
  ASSERT_FALSE(load["hints"].empty());
  if (!c.drags.empty()) {
    ASSERT_EQ(load["hints"].size(), c.drags.size()) << "one drag per hint line";
  }

  auto lines = Play(n, DragsAlongHints(load, c.drags));
  const int moves = static_cast<int>(load["hints"].size());

  // Every move: the stretch sound when the drag starts, the grab sound when the hand lands.
  EXPECT_GE(PlayedCount(lines, "sfx_tay_co_gian"), moves);
  EXPECT_GE(PlayedCount(lines, "sfx_nam_vao_neo"), moves);

  // The head turned after the dragged hand and came back to rest.
  auto head = HeadAnimations(lines);
  auto follows = std::count_if(head.begin(), head.end(), [](const std::string& a) {
    return a == "z-04-up-left" || a == "z-04-down-left" || a == "z-04-up-right" || a == "z-04-down-right";
  });
  EXPECT_GT(follows, 0) << ::testing::PrintToString(head);
  auto firstFollow = std::find_if(head.begin(), head.end(), [](const std::string& a) { return a.rfind("z-04-", 0) == 0 && a != "z-04-be"; });
  EXPECT_NE(std::find(firstFollow, head.end(), "z-04-be"), head.end()) << ::testing::PrintToString(head);

  // Both hands on Finish nodes: the character lets go, lands near the finish and the level is won.
  EXPECT_EQ(Outcomes(lines), std::vector<std::string>{"win"});
  EXPECT_GE(PlayedCount(lines, "sfx_roi_xuong_dich"), 1);
  EXPECT_EQ(PlayedCount(lines, "sfx_win_pop_up"), 1);

  // The next level is unlocked; the last level file unlocks nothing past it (a stored level
  // without a file would be a dead end).
  const char* assets = std::getenv("LR_ASSETS");
  bool nextExists = fs::exists(fs::path(assets ? assets : "assets") / "Levels" / ("level_" + std::to_string(n + 1) + ".json"));
  EXPECT_EQ(Stored(lines, "BiggestPlayLevelKey", n + 1), nextExists) << "BiggestPlayLevelKey stored as " << n + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWin,
    ::testing::Values(LevelCase{1, {}}, LevelCase{2, {}}, LevelCase{3, {}}, LevelCase{4, {}},
                      // The rail ring waits at its start until 2 s, then travels left at 1.25 a second:
                      // at 4.4 s it is 3 along, at (0.8, -1.4), carrying the right hand.
                      LevelCase{5, {{1.0, {}}, {2.4, {}}, {4.4, std::vector<double>{0.8, -1.4}}}},
                      LevelCase{6, {}}, LevelCase{7, {}}, LevelCase{8, {}}, LevelCase{9, {}},
                      // The swing passes its centre, where the hint ends, every 2 s: released there at
                      // 2 s and taken from there again at 4 s.
                      LevelCase{10, {{1.4, {}}, {2.6, {}}, {4.0, {}}}}, LevelCase{11, {}}, LevelCase{12, {}},
                      LevelCase{13, {}}, LevelCase{14, {}}, LevelCase{15, {}}, LevelCase{16, {}}, LevelCase{17, {}},
                      LevelCase{18, {}}, LevelCase{19, {}}, LevelCase{20, {}},
                      LevelCase{21, {}},
                      // The lift waits at the bottom until 2 s, then rides up at a unit a second: at
                      // 3.8 s it carries the right hand at (3.6, 0.6).
                      LevelCase{22, {{1.0, {}}, {2.4, {}}, {3.8, std::vector<double>{3.6, 0.6}}}},
                      LevelCase{23, {}}, LevelCase{24, {}}, LevelCase{25, {}}, LevelCase{26, {}},
                      LevelCase{27, {}}, LevelCase{28, {}}, LevelCase{29, {}}, LevelCase{30, {}},
                      LevelCase{31, {}}, LevelCase{32, {}}, LevelCase{33, {}}, LevelCase{35, {}}, LevelCase{36, {}},
                      LevelCase{37, {}}, LevelCase{38, {}}, LevelCase{40, {}}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return "Level" + std::to_string(param.param.n); });

TEST_F(LevelPlay, DroppingAHandOverEmptySpaceLosesLevelOneAndReloadsIt) {
  json load = LoadLine(1);
  ASSERT_TRUE(load.contains("nodes")) << load.dump();
  json start = NodeById(load, load["hands"]["right"]);
  // Straight down from the right hand's node, well away from every node: nothing to grab there.
  std::vector<double> empty = {start["x"].get<double>(), start["y"].get<double>() - 3.0};
  for (const auto& node : load["nodes"])
    ASSERT_GT(std::hypot(node["x"].get<double>() - empty[0], node["y"].get<double>() - empty[1]), 2.0)
        << "the drop point is next to node " << node.dump() << ": move it";

  json actions = json::array();
  actions.push_back({{"at", After(load, kFirstDrag)}, {"do", "drag"}, {"from", {start["x"], start["y"]}}, {"to", empty},
                     {"duration", kDragTime}});
  actions.push_back({{"at", After(load, kFirstDrag + kDragTime + 4.0)}, {"do", "quit"}});
  auto lines = Play(1, actions);

  std::vector<json> level = Events(lines, "level");
  ASSERT_EQ(level.size(), 3u) << ::testing::PrintToString(level);  // load, lose, reload
  EXPECT_EQ(level[1]["what"], "lose");
  EXPECT_EQ(level[2]["what"], "load");
  EXPECT_EQ(level[2]["n"], 1);
  EXPECT_EQ(level[2]["countLose"], 1);
  // Behind the white flash: the reload comes when the screen has gone white, 0.15 s after the loss.
  EXPECT_NEAR(level[2]["rt"].get<double>() - level[1]["rt"].get<double>(), 0.15, 0.02);
  // The same level from scratch: the hands are back on their start nodes.
  EXPECT_EQ(level[2]["hands"], load["hands"]);
  EXPECT_EQ(PlayedCount(lines, "sfx_fail_sound"), 1);
  for (const auto& s : Events(lines, "store")) {  // nothing unlocked: only the start-up value 1
    if (s["key"] == "BiggestPlayLevelKey") {
      EXPECT_EQ(s["value"], 1) << s.dump();
    }
  }
}

TEST_F(LevelPlay, LevelThreesFarRingIsOutOfReachWhileTheLeftHandStaysBehind) {
  json load = LoadLine(3);
  ASSERT_TRUE(load.contains("nodes")) << load.dump();
  json left = NodeById(load, load["hands"]["left"]);
  json right = NodeById(load, load["hands"]["right"]);
  auto dist = [](const json& a, const json& b) {
    return std::hypot(a["x"].get<double>() - b["x"].get<double>(), a["y"].get<double>() - b["y"].get<double>());
  };
  json far;
  for (const auto& node : load["nodes"])
    if (node["type"] == "Finish" && (far.is_null() || dist(node, left) > dist(far, left))) far = node;
  ASSERT_FALSE(far.is_null());
  // The level's idea: from the start, the gold ring is past the left hand's reach.
  ASSERT_GE(dist(far, left), load["armLength"].get<double>() + 0.8) << far.dump();

  json actions = json::array();
  actions.push_back({{"at", After(load, kFirstDrag)}, {"do", "drag"}, {"from", {right["x"], right["y"]}},
                     {"to", {far["x"], far["y"]}}, {"duration", 0.8}});
  actions.push_back({{"at", After(load, kFirstDrag + 0.8 + 4.0)}, {"do", "quit"}});
  auto lines = Play(3, actions);

  // The arm strains to its limit, the hand stops short, nothing is grabbed and the character falls.
  auto head = HeadAnimations(lines);
  EXPECT_NE(std::find(head.begin(), head.end(), "z-lose-max4"), head.end()) << ::testing::PrintToString(head);
  EXPECT_GE(PlayedCount(lines, "sfx_keo_tay_dau_1") + PlayedCount(lines, "sfx_keo_tay_dau_2"), 1);
  EXPECT_EQ(PlayedCount(lines, "sfx_nam_vao_neo"), 0);
  std::vector<std::string> outcomes;
  for (const auto& l : Events(lines, "level"))
    if (l["what"] != "load") outcomes.push_back(l["what"]);
  EXPECT_EQ(outcomes, std::vector<std::string>{"lose"});
}

// Level 7: a hand let go over the pit drops the character in; it is shown hanging from the ledge.
TEST_F(LevelPlay, ADropIntoThePitOfLevelSevenShowsTheSecondLosePose) {
  json load = LoadLine(7);
  ASSERT_TRUE(load.contains("hints")) << load.dump();
  json actions = json::array();
  actions.push_back(DragAction(After(load, 1.0), load["hints"][0].front(), json::array({-1.0, 0.5})));
  actions.push_back({{"at", After(load, 6.0)}, {"do", "quit"}});
  auto lines = Play(7, actions);

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.front(), "lose");
  EXPECT_TRUE(Animated(lines, "z-07-1-lose2"));
  EXPECT_FALSE(Stored(lines, "BiggestPlayLevelKey", 8));
}

// Level 8: the finish ring over the crate ends the level at once, and the body lands on the crate,
// too far from the flag: the crate has to go (lightning) before that short route wins.
TEST_F(LevelPlay, TheShortRouteOfLevelEightLandsOnTheCrateAndLoses) {
  json load = LoadLine(8);
  ASSERT_TRUE(load.contains("nodes")) << load.dump();
  auto at = [&](int id) {
    json node = NodeById(load, id);
    return json::array({node["x"], node["y"]});
  };
  // Nodes: 0, 1 start; 2 the finish ring over the crate; 3 the first of the far pair.
  json actions = json::array();
  actions.push_back(DragAction(After(load, 1.0), at(1), at(3)));
  actions.push_back(DragAction(After(load, 2.4), at(0), at(2)));
  actions.push_back({{"at", After(load, 8.0)}, {"do", "quit"}});
  auto lines = Play(8, actions);

  auto outcomes = Outcomes(lines);
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.front(), "lose");
  EXPECT_FALSE(Stored(lines, "BiggestPlayLevelKey", 9));
}

}  // namespace
