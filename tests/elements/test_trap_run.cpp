// A trap in a whole headless run: a fixture level (tests/elements/fixtures, searched before the
// shipped assets) with spikes under the left hand, the hand dragged into them, the revive refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

class TrapRun : public level_run::LevelRunTest {
 protected:
  std::vector<json> Play(const json& actions, double seconds) {
    app::Options o = Base(1);
    o.assetRoots = {"tests/elements/fixtures", "assets"};
    if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) o.assetRoots.emplace_back(g);
    o.ads = "decline";
    o.seconds = seconds;
    return level_run::Parse(RunText(o, actions));
  }
};

TEST_F(TrapRun, AHandDraggedIntoSpikesLosesTheLevelByAFall) {
  const json load = [this] {
    for (const auto& l : Play(json::array(), 11))
      if (l["ev"] == "level" && l["what"] == "load") return l;
    return json::object();
  }();
  ASSERT_TRUE(load.contains("traps")) << load.dump();
  ASSERT_EQ(load["traps"].size(), 1u);
  EXPECT_EQ(load["traps"][0], (json{{"kind", "Normal"}, {"x", -3.4}, {"y", 1.2}}));

  const double start = load["rt"].get<double>() + 1.0;
  auto lines = Play(json::array({json{{"at", start}, {"do", "drag"}, {"from", {-1.6, 3.4}}, {"to", {-3.4, 1.2}},
                                      {"duration", 0.6}}}),
                    start + 5);
  std::vector<std::string> what;
  double sprung = -1, lost = -1, endedAt = -1;
  for (const auto& l : lines) {
    if (l["ev"] == "trap") {
      EXPECT_EQ(l["kind"], "Normal");
      what.push_back(l["what"]);
      if (l["what"] == "sprung") sprung = l["rt"];
      if (l["what"] == "lost") lost = l["rt"];
    }
    if (l["ev"] == "level" && l["what"] == "lose" && endedAt < 0) endedAt = l["rt"];
  }
  // Both hands held normal nodes: the revive is offered after 1 s and refused at once.
  EXPECT_EQ(what, (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
  ASSERT_GT(sprung, start);
  EXPECT_NEAR(lost - sprung, 1.0, 0.02);
  // The fall: the hands let go at once, the level is lost 1.5 s after the trap hands it over.
  EXPECT_NEAR(endedAt - lost, 1.5, 0.02);
  bool fellFace = false;
  for (const auto& l : level_run::Events(lines, "anim"))
    if (l["rt"].get<double>() > lost && std::string(l["name"]).rfind("z-roi", 0) == 0) fellFace = true;
  EXPECT_TRUE(fellFace);
}

}  // namespace
