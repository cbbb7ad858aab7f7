// The gift on level 3 of a fresh install, played headless through the script's taps: accepted
// over a network that rewards every video, and accepted then declined over one that rewards none.
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

class GiftRun : public level_run::LevelRunTest {
 protected:
  std::vector<json> Play(const char* ads, const json& actions, double seconds) {
    app::Options o = Base(3);
    o.ads = ads;
    o.seconds = seconds;
    return level_run::Parse(RunText(o, actions));
  }
  // The real time of each PopupGif line, opening (true) or closing.
  static std::vector<std::pair<bool, double>> Gift(const std::vector<json>& lines) {
    std::vector<std::pair<bool, double>> out;
    for (const auto& p : Events(lines, "popup"))
      if (p["name"] == "PopupGif") out.emplace_back(p["open"], p["rt"]);
    return out;
  }
  static std::vector<double> TimeScales(const std::vector<json>& lines) {
    std::vector<double> out;
    for (const auto& t : Events(lines, "timescale")) out.push_back(t["value"]);
    return out;
  }
  static bool Stored(const std::vector<json>& lines, const std::string& key) {
    for (const auto& s : Events(lines, "store"))
      if (s["key"] == key) return true;
    return false;
  }
  static bool Sent(const std::vector<json>& lines, const std::string& name) {
    for (const auto& a : Events(lines, "analytics"))
      if (a["name"] == name) return true;
    return false;
  }
};

TEST_F(GiftRun, AcceptedAndWatchedGrantsTheSkinAndTheLevelPlaysOn) {
  const double play = LoadLine(3)["rt"].get<double>();
  auto lines = Play("reward", json::array({{{"at", play + 1}, {"do", "click"}, {"target", "PopupGif/btnBuy"}}}),
                    play + 3);
  auto gift = Gift(lines);
  ASSERT_EQ(gift.size(), 2u) << ::testing::PrintToString(Events(lines, "popup"));
  EXPECT_TRUE(gift[0].first);
  EXPECT_NEAR(gift[0].second, play, 0.05);  // as the level starts
  EXPECT_FALSE(gift[1].first);
  EXPECT_NEAR(gift[1].second, play + 1.4, 0.15);  // the tap's pop, the video, 0.125 s
  EXPECT_EQ(TimeScales(lines), (std::vector<double>{0, 1}));
  EXPECT_TRUE(Stored(lines, "LS_HandType_Active") || Stored(lines, "LS_HatType_Active"));
  EXPECT_TRUE(Sent(lines, "Item_Reward_Popup"));
  EXPECT_EQ(lines.back()["IsLockHande"], false);
}

TEST_F(GiftRun, AcceptedWithoutARewardStaysUpWithTheGameRunningUntilLostIt) {
  const double play = LoadLine(3)["rt"].get<double>();
  auto lines = Play("decline",
                    json::array({{{"at", play + 1}, {"do", "click"}, {"target", "PopupGif/btnLoseIt"}},  // not in yet
                                 {{"at", play + 1.5}, {"do", "click"}, {"target", "PopupGif/btnBuy"}},
                                 {{"at", play + 3.5}, {"do", "click"}, {"target", "PopupGif/btnLoseIt"}}}),
                    play + 5);
  auto gift = Gift(lines);
  ASSERT_EQ(gift.size(), 2u) << ::testing::PrintToString(Events(lines, "popup"));
  EXPECT_FALSE(gift[1].first);
  EXPECT_NEAR(gift[1].second, play + 3.5 + 0.33, 0.1);  // closed by the last tap only
  EXPECT_EQ(TimeScales(lines), (std::vector<double>{0, 1}));  // running again from the accept
  EXPECT_FALSE(Stored(lines, "LS_HandType_Active") || Stored(lines, "LS_HatType_Active"));
  EXPECT_TRUE(Sent(lines, "Item_Reward_Popup"));
}

}  // namespace
