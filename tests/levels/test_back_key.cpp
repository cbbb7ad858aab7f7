// The back key (Esc, a phone's Back) through headless runs: the script's "back" reaches the game
// the way the window's key does, and each screen does its own back action.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;

class BackKey : public level_run::LevelRunTest {
 protected:
  // The views shown, in order, each with the real time it came.
  static std::vector<std::pair<std::string, double>> Views(const std::vector<json>& lines) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& l : Events(lines, "view")) out.emplace_back(l["state"], l["rt"]);
    return out;
  }
};

TEST_F(BackKey, PlayGoesToTheListTheListToTheMenuAndTheMenuQuits) {
  const double play = LoadLine()["rt"].get<double>();
  auto lines = Run(json::array({{{"at", 2}, {"do", "back"}},  // the loading bar: nothing happens
                                {{"at", play + 1}, {"do", "back"}},
                                {{"at", play + 2}, {"do", "back"}},
                                {{"at", play + 3}, {"do", "back"}}}),
                   play + 10);
  auto views = Views(lines);
  ASSERT_EQ(views.size(), 3u) << ::testing::PrintToString(Events(lines, "view"));
  EXPECT_EQ(views[0].first, "GamePlay");
  EXPECT_NEAR(views[0].second, play, 1e-6);  // not cut short by the press at 2 s
  EXPECT_EQ(views[1].first, "SelectLevel");
  EXPECT_NEAR(views[1].second, play + 1, 0.05);
  EXPECT_EQ(views[2].first, "Main");
  EXPECT_NEAR(views[2].second, play + 2, 0.05);
  // The back on the main menu ended the run there and then, well before its 10 s.
  const json& last = lines.back();
  EXPECT_EQ(last["ev"], "state");
  EXPECT_NEAR(last["rt"].get<double>(), play + 3, 0.05);
  EXPECT_EQ(Events(lines, "input").size(), 4u);  // every press reached the game
}

TEST_F(BackKey, TheWinPopupTakesBackOnlyOnceItsButtonsAreInAndThenOpensTheList) {
  json load = LoadLine();
  ASSERT_TRUE(load.contains("hints"));
  json drags = json::array();
  double at = load["rt"].get<double>() + 1.0;
  for (const auto& hint : load["hints"]) {
    drags.push_back({{"at", at}, {"do", "drag"}, {"from", hint.front()}, {"to", hint.back()}, {"duration", 0.6}});
    at += 1.4;
  }
  double open = -1;
  for (const auto& p : Events(Run(drags, at + 6), "popup"))
    if (p["name"] == "PopupWin" && p["open"] == true) open = p["rt"];
  ASSERT_GT(open, 0) << "level 1 was not won";

  json actions = drags;
  actions.push_back({{"at", open + 0.1}, {"do", "back"}});  // the buttons are still popping in
  actions.push_back({{"at", open + 2.5}, {"do", "back"}});
  auto lines = Run(actions, open + 4);
  std::vector<std::pair<bool, double>> popup;
  for (const auto& p : Events(lines, "popup"))
    if (p["name"] == "PopupWin") popup.emplace_back(p["open"], p["rt"]);
  ASSERT_EQ(popup.size(), 2u) << ::testing::PrintToString(Events(lines, "popup"));
  EXPECT_TRUE(popup[0].first);
  EXPECT_FALSE(popup[1].first);
  EXPECT_NEAR(popup[1].second, open + 2.5, 0.05);  // closed by the second press, not the first
  auto views = Views(lines);
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.back().first, "SelectLevel");
  EXPECT_NEAR(views.back().second, open + 2.5, 0.05);
}

}  // namespace
