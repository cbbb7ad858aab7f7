// The level list in whole headless runs: opened from play with the back key, dragged, and a level
// started by tapping its button by name; and drawn at a phone's and a landscape window's size.
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/level_run.h"

namespace {

using level_run::json;
namespace fs = std::filesystem;

class LevelListRun : public level_run::LevelRunTest {};

// Play starts on level 10; the list opens on its row (levels 2 and 3 are out of sight above), a
// drag down the screen pulls the top rows in, and a tap on level 2 plays it.
TEST_F(LevelListRun, ADragBringsAnEarlierLevelInAndItsTapLoadsIt) {
  const double play = LoadLine(10)["rt"].get<double>();
  app::Options o = Base(10);
  o.width = 540;
  o.height = 960;
  json actions = json::array({
      {{"at", play + 0.5}, {"do", "back"}},
      {{"at", play + 1.5}, {"do", "drag"}, {"from", {270, 600}}, {"to", {270, 250}}, {"duration", 0.4}, {"space", "screen"}},
      {{"at", play + 4.0}, {"do", "click"}, {"target", "LevelCell_2"}},
  });
  o.seconds = play + 6;
  auto lines = level_run::Parse(RunText(o, actions));

  bool listed = false, slid = false, played = false;
  int loaded = 0;
  for (const auto& l : lines) {
    const double rt = l["rt"].get<double>();
    if (l["ev"] == "view" && l["state"] == "SelectLevel") listed = true;
    if (l["ev"] == "sound" && l["name"] == "sfx_slide" && rt > play + 1.4 && rt < play + 2) slid = true;
    if (l["ev"] == "sound" && l["name"] == "sfx_btn_play") played = true;
    if (l["ev"] == "level" && l["what"] == "load" && rt > play + 4) loaded = l["n"].get<int>();
  }
  EXPECT_TRUE(listed);
  EXPECT_TRUE(slid) << "the drag played no slide sound";
  EXPECT_TRUE(played);
  EXPECT_EQ(loaded, 2);
  const json& state = lines.back();
  ASSERT_EQ(state["ev"], "state");
  EXPECT_EQ(state["CurrentLevel"], 2);
  EXPECT_EQ(state["BiggestPlayLevel"], 10);
}

// Without the drag, level 2 is not on screen: the script's tap names no object.
TEST_F(LevelListRun, ALevelScrolledOutOfSightCannotBeTapped) {
  const double play = LoadLine(10)["rt"].get<double>();
  app::Options o = Base(10);
  std::ofstream(dir / "script.json") << json{{"actions", json::array({{{"at", play + 0.5}, {"do", "back"}},
                                                                       {{"at", play + 2}, {"do", "click"}, {"target", "LevelCell_2"}}})}}
                                            .dump();
  o.scriptFile = (dir / "script.json").string();
  o.seconds = play + 3;
  EXPECT_EQ(app::RunHeadless(o), 2);
}

// The back button leads to the main menu and its music.
TEST_F(LevelListRun, BackGoesToTheMainMenuWithItsMusic) {
  const double play = LoadLine()["rt"].get<double>();
  app::Options o = Base(1);
  o.seconds = play + 4;
  auto lines = level_run::Parse(RunText(o, json::array({{{"at", play + 0.5}, {"do", "back"}},
                                                        {{"at", play + 1.5}, {"do", "click"}, {"target", "ListLevel/btnBack"}}})));
  std::string view, tune;
  for (const auto& l : lines) {
    if (l["ev"] == "view") view = l["state"];
    if (l["ev"] == "music") tune = l["list"];
  }
  EXPECT_EQ(view, "Main");
  EXPECT_EQ(tune, "listMusicMainMenu");
}

// The list as a phone and a landscape window show it, saved as lr_screen_level_list_<size>.png in
// the temp folder to be looked at.
TEST_F(LevelListRun, ScreenshotsAtAPhoneAndALandscapeSize) {
  const double play = LoadLine(8)["rt"].get<double>();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
    app::Options o = Base(8);
    o.width = w;
    o.height = h;
    const std::string name = "lr_screen_level_list_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    const std::string file = (fs::temp_directory_path() / name).string();
    o.screenshots.push_back({file, play + 1.5});
    o.seconds = play + 1.6;
    RunText(o, json::array({{{"at", play + 0.5}, {"do", "back"}}}));
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_GT(fs::file_size(file), 20000u) << name;  // a drawn screen, not a blank frame
  }
}

}  // namespace
