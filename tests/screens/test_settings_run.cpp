// The music switch of the main menu in a whole headless run: from play home to the level list,
// back to the menu, the settings column opened and music switched off; the stored value is what
// the next start reads. Also drawn, with the column open and the settings group of the list out.
#include <fstream>
#include <string>

#include "tests/support/level_run.h"

namespace {

using level_run::json;
namespace fs = std::filesystem;

class SettingsRun : public level_run::LevelRunTest {};

json ToMainMenu(double play) {
  return json::array({
      {{"at", play + 0.5}, {"do", "click"}, {"target", "Hud/buttonBack"}},
      {{"at", play + 1.5}, {"do", "click"}, {"target", "ListLevel/btnBack"}},
      {{"at", play + 2.5}, {"do", "click"}, {"target", "MainMenu/btnSetting"}},
  });
}

TEST_F(SettingsRun, MusicSwitchedOffFromTheMainMenuIsStoredAndKeptByTheNextStart) {
  const double play = LoadLine()["rt"].get<double>();
  json actions = ToMainMenu(play);
  actions.push_back({{"at", play + 3.6}, {"do", "click"}, {"target", "MainMenu/btnMusic"}});
  app::Options o = Base(1);
  o.seconds = play + 5;
  auto lines = level_run::Parse(RunText(o, actions));

  bool menu = false, shown = false;
  double storedAt = -1;
  for (const auto& l : lines) {
    if (l["ev"] == "view" && l["state"] == "Main") menu = true;
    if (l["ev"] == "sound" && l["name"] == "sfx_btn_setting_show") shown = true;
    if (l["ev"] == "store" && l["key"] == "MusicKey") {
      EXPECT_EQ(l["value"], 0);
      storedAt = l["rt"].get<double>();
    }
  }
  EXPECT_TRUE(menu);
  EXPECT_TRUE(shown);
  EXPECT_GT(storedAt, play + 3.6);  // the tap's pop runs before its handler
  EXPECT_LT(storedAt, play + 4.0);

  // The next start on the same data: the music switch is still off and nothing writes it again.
  o.seconds = 3;
  o.scriptFile.clear();
  EXPECT_EQ(app::RunHeadless(o), 0);
  std::ifstream in(o.traceFile, std::ios::binary);
  auto again = level_run::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  for (const auto& l : again) EXPECT_FALSE(l["ev"] == "store" && l["key"] == "MusicKey") << l.dump();
}

// Screenshots of the main menu with its column open and of the level list with the settings
// group out, for a look.
TEST_F(SettingsRun, ScreensWithTheSettingsOutAreDrawn) {
  const double play = LoadLine()["rt"].get<double>();
  json actions = ToMainMenu(play);
  actions.push_back({{"at", play + 4.5}, {"do", "click"}, {"target", "MainMenu/btnSound"}});
  actions.push_back({{"at", play + 6}, {"do", "click"}, {"target", "MainMenu/btnPlay"}});
  actions.push_back({{"at", play + 7}, {"do", "click"}, {"target", "Hud/buttonBack"}});
  actions.push_back({{"at", play + 8}, {"do", "click"}, {"target", "ListLevel/PopupSetting/btnSetting"}});
  app::Options o = Base(1);
  o.width = 540;
  o.height = 960;
  const fs::path menuShot = dir / "menu_settings.png", listShot = dir / "list_settings.png";
  o.screenshots.push_back({menuShot.string(), play + 5.5});
  o.screenshots.push_back({listShot.string(), play + 9.5});
  o.seconds = play + 10;
  auto lines = level_run::Parse(RunText(o, actions));
  bool groupOpen = false;
  for (const auto& l : lines)
    if (l["ev"] == "popup" && l["name"] == "PopupSetting" && l["open"] == true) groupOpen = true;
  EXPECT_TRUE(groupOpen);
  EXPECT_GT(fs::file_size(menuShot), 1000u);
  EXPECT_GT(fs::file_size(listShot), 1000u);
  if (const char* keep = std::getenv("LR_KEEP_SHOTS"); keep && *keep) {
    fs::copy_file(menuShot, fs::path(keep) / menuShot.filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(listShot, fs::path(keep) / listShot.filename(), fs::copy_options::overwrite_existing);
  }
}

}  // namespace
