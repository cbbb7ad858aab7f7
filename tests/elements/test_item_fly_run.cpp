// The skin offer in whole headless runs of level 2: it comes 0.2 s after every load, and a hand
// dragged onto it and held there takes it; the video watched grants the skin, a declined one
// nothing, and the level plays on either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

constexpr int kLevel = 2;
const json kRightNode = {1.2, -3.5};  // where the right hand starts on level 2

class ItemFlyRun : public level_run::LevelRunTest {
 protected:
  std::vector<json> Play(const json& actions, double seconds, const char* ads) {
    app::Options o = Base(kLevel);
    o.ads = ads;
    o.seconds = seconds;
    return level_run::Parse(RunText(o, actions));
  }
  static std::vector<json> Offers(const std::vector<json>& lines, const std::string& what) {
    std::vector<json> out;
    for (const auto& l : level_run::Events(lines, "offer"))
      if (l["what"] == what) out.push_back(l);
    return out;
  }
};

TEST_F(ItemFlyRun, TheOfferComesAFifthOfASecondAfterEveryLoad) {
  // The right hand let go over nothing: the level is lost and loads again.
  const json actions = json::array({{{"at", 11.0}, {"do", "down"}, {"x", 1.2}, {"y", -3.5}},
                                    {{"at", 11.1}, {"do", "move"}, {"x", 1.2}, {"y", -1.0}},
                                    {{"at", 11.4}, {"do", "up"}, {"x", 1.2}, {"y", -1.0}}});
  auto lines = Play(actions, 20, "nofill");
  std::vector<double> loads;
  for (const auto& l : level_run::Events(lines, "level"))
    if (l["what"] == "load") loads.push_back(l["rt"]);
  const auto shows = Offers(lines, "show");
  ASSERT_GE(loads.size(), 2u);
  ASSERT_EQ(shows.size(), loads.size());
  for (size_t i = 0; i < loads.size(); ++i) EXPECT_NEAR(shows[i]["rt"].get<double>() - loads[i], 0.2, 1.5 / 60) << i;
}

TEST_F(ItemFlyRun, AHandHeldOnTheOfferTakesItAndTheVideoDecides) {
  // Where the bubble rests after its first hop, from a run left alone.
  const auto hops = Offers(Play(json::array(), 12, "reward"), "hop");
  ASSERT_FALSE(hops.empty());
  const json rest = {hops[0]["x"], hops[0]["y"]};
  const double landed = hops[0]["rt"].get<double>() + 1.05;
  // Pressed there, the right hand is dragged onto the bubble and held, then taken back home.
  const json actions = json::array({{{"at", landed}, {"do", "down"}, {"x", kRightNode[0]}, {"y", kRightNode[1]}},
                                    {{"at", landed + 0.1}, {"do", "move"}, {"x", rest[0]}, {"y", rest[1]}},
                                    {{"at", landed + 4.5}, {"do", "move"}, {"x", kRightNode[0]}, {"y", kRightNode[1]}},
                                    {{"at", landed + 4.9}, {"do", "up"}, {"x", kRightNode[0]}, {"y", kRightNode[1]}}});
  for (const char* ads : {"reward", "decline"}) {
    SCOPED_TRACE(ads);
    const bool reward = std::string(ads) == "reward";
    auto lines = Play(actions, landed + 7, ads);
    const auto taken = Offers(lines, "taken");
    ASSERT_EQ(taken.size(), 1u);
    const double held = taken[0]["rt"].get<double>() - landed;
    EXPECT_GT(held, 3.0);  // three seconds on the bubble after the hand got there
    EXPECT_LT(held, 3.5);
    int events = 0;
    for (const auto& l : level_run::Events(lines, "analytics")) events += l["name"] == "Item_Reward_GamePlay";
    EXPECT_EQ(events, 1);
    const std::string key = taken[0]["kind"] == "hand" ? "LS_HandType" : "LS_HatType";
    bool stored = false;
    for (const auto& l : level_run::Events(lines, "store"))
      stored = stored || (l["key"] == key && l["value"] == taken[0]["id"]);
    EXPECT_EQ(stored, reward);
    EXPECT_EQ(Offers(lines, "granted").size(), reward ? 1u : 0u);
    EXPECT_EQ(Offers(lines, "declined").size(), reward ? 0u : 1u);
    // The level plays on: no loss, and the hand is back on its node.
    for (const auto& l : level_run::Events(lines, "level")) EXPECT_NE(l["what"], "lose");
    const auto state = level_run::Events(lines, "state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["IsPlaying"], true);
    EXPECT_EQ(state[0]["hands"]["right"], 1);
  }
}

}  // namespace
