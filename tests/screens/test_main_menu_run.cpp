// The main menu in whole headless runs: from play to the level list and on to the menu with the
// back key, and into play again with a tap on the menu's play button; and drawn at a phone's and
// a landscape window's size.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;
namespace fs = std::filesystem;

class MainMenuRun : public level_run::LevelRunTest {};

// On level 4 the menu asks for an interstitial as it shows; the play button loads level 4 again.
TEST_F(MainMenuRun, BackTwiceReachesTheMenuAndItsPlayButtonPlaysTheCurrentLevel) {
  const double play = LoadLine(4)["rt"].get<double>();
  app::Options o = Base(4);
  o.seconds = play + 5;
  auto lines = level_run::Parse(RunText(o, json::array({
      {{"at", play + 0.5}, {"do", "back"}},
      {{"at", play + 1.5}, {"do", "back"}},
      {{"at", play + 3.0}, {"do", "click"}, {"target", "MainMenu/btnPlay"}},
  })));
  std::vector<std::string> views;
  double mainAt = -1;
  bool askedOnShowing = false, playSound = false;
  int loads = 0, loadedAfterMenu = 0;
  for (const auto& l : lines) {
    const double rt = l["rt"].get<double>();
    if (l["ev"] == "view") {
      views.push_back(l["state"]);
      if (l["state"] == "Main") mainAt = rt;
    }
    if (l["ev"] == "ad" && l["kind"] == "interstitial" && l["what"] == "request" && mainAt >= 0 && rt == mainAt)
      askedOnShowing = true;
    if (l["ev"] == "sound" && l["name"] == "sfx_btn_play" && rt > play + 3) playSound = true;
    if (l["ev"] == "level" && l["what"] == "load") {
      ++loads;
      if (rt > play + 3) loadedAfterMenu = l["n"].get<int>();
    }
  }
  EXPECT_EQ(views, (std::vector<std::string>{"GamePlay", "SelectLevel", "Main", "GamePlay"}));
  EXPECT_TRUE(askedOnShowing) << "no interstitial request as the menu showed";
  EXPECT_TRUE(playSound);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(loadedAfterMenu, 4);
  const json& state = lines.back();
  ASSERT_EQ(state["ev"], "state");
  EXPECT_EQ(state["viewState"], "GamePlay");
  EXPECT_EQ(state["IsPlaying"], true);
}

// The menu as a phone and a landscape window show it, saved as lr_screen_main_menu_<size>.png in
// the temp folder to be looked at.
TEST_F(MainMenuRun, ScreenshotsAtAPhoneAndALandscapeSize) {
  const double play = LoadLine(3)["rt"].get<double>();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1000, 560}}) {
    app::Options o = Base(3);
    o.width = w;
    o.height = h;
    const std::string name = "lr_screen_main_menu_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    const std::string file = (fs::temp_directory_path() / name).string();
    o.screenshots.push_back({file, play + 3.5});
    o.seconds = play + 3.6;
    RunText(o, json::array({{{"at", play + 0.5}, {"do", "back"}}, {{"at", play + 1.5}, {"do", "back"}}}));
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_GT(fs::file_size(file), 20000u) << name;  // a drawn screen, not a blank frame
  }
}

}  // namespace
