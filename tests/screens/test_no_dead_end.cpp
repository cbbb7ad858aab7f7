// A level number without a playable file never leaves an empty board: the last file plays again,
// nothing past it is stored, and the HUD's buttons keep working.
#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/board/node.h"
#include "game/character/player_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/flow/view_controller.h"
#include "game/support/strings.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class NoDeadEnd : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    world().trace().SetListener([this](const std::string& l) {
      // Errors about levels (an ad network that is not ready says so too).
      if (l.find("\"ev\":\"log\"") != std::string::npos && l.find("\"level\":\"error\"") != std::string::npos &&
          l.find("level ") != std::string::npos)
        errors.push_back(l);
    });
    last = GameController::LastLevel();
    ASSERT_GE(last, 2);
  }
  // Start-up with `stored` as the furthest level, through the loading bar into play.
  GameController* Launch(int stored) {
    LocalStore::BiggestPlayLevel(stored);
    LocalStore::CurrentLevel(stored);
    if (!BuildScene()) return nullptr;
    Seconds(10.2);
    return GameController::Get();
  }
  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // The board is a real level: nodes, a character, and the HUD naming it.
  void ExpectPlayable(GameController* gc, int n) {
    ASSERT_TRUE(gc->level) << "empty board";
    EXPECT_TRUE(gc->IsPlaying);
    EXPECT_FALSE(gc->level->listNodes.empty());
    EXPECT_TRUE(gc->level->player);
    EXPECT_EQ(GameManager::CurrentLevel, n);
    EXPECT_EQ(gc->txtLevel->text, "关卡 " + std::to_string(n));
    // The title of the level played (the tables' name for it, else its file's own).
    EXPECT_EQ(gc->txtTitle->text, game::TrOr("level." + std::to_string(n) + ".title", Upper(gc->level->strTitle)));
  }
  int last = 0;
  std::vector<std::string> errors;
};

TEST_F(NoDeadEnd, WinningTheLastLevelFileThenNextPlaysItAgainAndStoresNothingPastIt) {
  GameController* gc = Launch(last);
  ASSERT_TRUE(gc);
  ExpectPlayable(gc, last);
  gc->OnEndGame(true);
  EXPECT_EQ(LocalStore::BiggestPlayLevel(), last);
  Seconds(2.8);  // the win popup is up 1 s after the win, its buttons 1.6 s later
  Tap("PopupWin/btnNext");
  Seconds(0.5);
  ExpectPlayable(gc, last);
  EXPECT_EQ(LocalStore::BiggestPlayLevel(), last);
  EXPECT_EQ(LocalStore::CurrentLevel(), last);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NoDeadEnd, AStoredLevelPastTheLastFilePlaysTheLastOneWithOneErrorLine) {
  GameController* gc = Launch(last + 1);
  ASSERT_TRUE(gc);
  ExpectPlayable(gc, last);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Levels/level_" + std::to_string(last + 1)), std::string::npos) << errors[0];
  EXPECT_EQ(LocalStore::BiggestPlayLevel(), last);  // never a level past the last file
  EXPECT_EQ(LocalStore::CurrentLevel(), last);
  // Back still leads to the level list.
  Tap("buttonBack");
  Seconds(0.5);
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
}

TEST_F(NoDeadEnd, SkipOnTheLastLevelFileGoesBackToTheList) {
  GameController* gc = Launch(last);
  ASSERT_TRUE(gc);
  Tap("buttonSkip");
  Seconds(0.5);
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
}

TEST_F(NoDeadEnd, ABrokenLevelFilePlaysTheLevelBelowItWithItsOwnTitle) {
  fs::create_directories(dir() / "assets" / "Levels");
  std::ofstream(dir() / "assets" / "Levels" / "level_2.json") << "{\"name\": \"Level\", \"children\": [";
  GameController* gc = Launch(2);
  ASSERT_TRUE(gc);
  ExpectPlayable(gc, 1);
  EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace screens_test
