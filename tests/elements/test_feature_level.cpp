// A board with every level feature, played headless through the real input path: what its load
// line lists, and what the features do as the level is played and won.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::Events;
using nlohmann::json;

class FeatureLevel : public level_run::LevelRunTest {
 protected:
  // The fixture board is level 1; everything else comes from the shipped assets.
  std::vector<json> Play(const json& actions, double seconds) {
    app::Options o = Base(1);
    o.assetRoots = {FEATURE_FIXTURES, LR_ASSETS_DIR, LR_GENERATED_DIR};
    o.seconds = seconds;
    return level_run::Parse(RunText(o, actions));
  }
  static json Load(const std::vector<json>& lines) {
    for (const auto& l : Events(lines, "level"))
      if (l["what"] == "load") return l;
    ADD_FAILURE() << "no load line";
    return json::object();
  }
  static std::vector<std::string> Acted(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const auto& l : Events(lines, "feature")) out.push_back(l["kind"].get<std::string>() + ":" + l["what"].get<std::string>());
    return out;
  }
};

TEST_F(FeatureLevel, TheLoadLineListsEveryFeatureWithItsPlace) {
  json load = Load(Play(json::array(), 11));
  std::vector<std::string> kinds;
  for (const auto& f : load["features"]) kinds.push_back(f["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"FeatureSwith", "FeatureOnOff", "FeatureRay", "FeatureCamera",
                                             "FeatureEnd", "BalloonHandle"}));
  EXPECT_NEAR(load["features"][0]["x"].get<double>(), 0.2, 1e-4);
  EXPECT_NEAR(load["features"][0]["y"].get<double>(), 3.0, 1e-4);
}

TEST_F(FeatureLevel, EachHandPassingTheLeverThrowsItAndTheWinReachesTheEndingDecoration) {
  // Load time first, then the same run with the two winning moves after it.
  json load = Load(Play(json::array(), 11));
  double t0 = load["rt"].get<double>();
  json actions = json::array();
  actions.push_back({{"at", t0 + 1.0}, {"do", "drag"}, {"from", {-1.0, 3.4}}, {"to", {1.4, 2.6}}, {"duration", 0.6}});
  actions.push_back({{"at", t0 + 2.6}, {"do", "drag"}, {"from", {-4.2, 3.4}}, {"to", {4.0, 2.6}}, {"duration", 0.6}});
  auto lines = Play(actions, t0 + 10);
  // Both moves pass over the lever, more than the barrier's second apart: open, then closed.
  std::vector<std::string> acted = Acted(lines);
  EXPECT_EQ(acted, (std::vector<std::string>{"FeatureSwith:switch_open", "FeatureSwith:switch_close",
                                             "FeatureEnd:end_win"}));
  bool won = false;
  for (const auto& l : Events(lines, "level")) won = won || l["what"] == "win";
  EXPECT_TRUE(won);
}

}  // namespace
