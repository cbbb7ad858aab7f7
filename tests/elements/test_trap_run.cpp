// A trap in a whole headless run: a fixture level (tests/elements/fixtures, searched before the
// shipped assets) with spikes under the left hand, the hand dragged into them, the revive popup
// answered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

class TrapRun : public level_run::LevelRunTest {
 protected:
  std::vector<json> Play(const json& actions, double seconds, const char* ads = "decline") {
    app::Options o = Base(1);
    o.assetRoots = {"tests/elements/fixtures", "assets"};
    if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) o.assetRoots.emplace_back(g);
    o.ads = ads;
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
  const json drag = {{"at", start}, {"do", "drag"}, {"from", {-1.6, 3.4}}, {"to", {-3.4, 1.2}}, {"duration", 0.6}};
  // The popup opens 1 s after the hit and is fully shown 0.5 s later; "no thanks" takes taps 2.5 s
  // after that. Declined, the loss follows at once; left alone, the countdown runs out after 5 s.
  struct Case {
    const char* name;
    double tapAfterDrag;  // < 0: no tap
  };
  for (const Case c : {Case{"declined", 5.0}, Case{"ran out", -1}}) {
    SCOPED_TRACE(c.name);
    json actions = json::array({drag});
    if (c.tapAfterDrag >= 0)
      actions.push_back({{"at", start + c.tapAfterDrag}, {"do", "click"}, {"target", "PopupRevive/btnNoThanks"}});
    auto lines = Play(actions, start + 10);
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
    // Both hands held normal nodes: the revive is offered.
    EXPECT_EQ(what, (std::vector<std::string>{"sprung", "revive_offered", "lost"}));
    ASSERT_GT(sprung, start);
    if (c.tapAfterDrag >= 0)
      EXPECT_NEAR(lost, start + c.tapAfterDrag, 0.25);  // the tap's own press-and-release
    else
      EXPECT_NEAR(lost - sprung, 1.0 + 0.5 + 5.0, 0.05);
    // The fall: the hands let go at once, the level is lost 1.5 s after the trap hands it over.
    EXPECT_NEAR(endedAt - lost, 1.5, 0.02);
    bool fellFace = false;
    for (const auto& l : level_run::Events(lines, "anim"))
      if (l["rt"].get<double>() > lost && std::string(l["name"]).rfind("z-roi", 0) == 0) fellFace = true;
    EXPECT_TRUE(fellFace);
  }
}

TEST_F(TrapRun, AWatchedRevivePutsTheCharacterBackAndBreaksTheTrap) {
  double loaded = -1;
  for (const auto& l : Play(json::array(), 11))
    if (l["ev"] == "level" && l["what"] == "load") loaded = l["rt"];
  ASSERT_GT(loaded, 0);
  const double start = loaded + 1.0;
  auto lines = Play(json::array({{{"at", start}, {"do", "drag"}, {"from", {-1.6, 3.4}}, {"to", {-3.4, 1.2}},
                                  {"duration", 0.6}},
                                 {{"at", start + 2.0}, {"do", "click"}, {"target", "PopupRevive/btnRevive"}}}),
                    start + 8, "reward");
  std::vector<std::string> what;
  for (const auto& l : level_run::Events(lines, "trap")) what.push_back(l["what"]);
  EXPECT_EQ(what, (std::vector<std::string>{"sprung", "revive_offered", "revived", "broken"}));
  EXPECT_TRUE(level_run::Events(lines, "level").size() == 1) << "the level goes on after the revive";
}

}  // namespace
