// The rating prompt: which wins ask (levels 5, 15 and 50, once each, never after the player has
// rated), when the prompt opens after the win popup, and its two buttons.
#include "screens_fixture.h"

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "game/flow/back_key.h"
#include "game/play/game_controller.h"
#include "game/services/link_opener.h"
#include "game/services/service_settings.h"
#include "game/state/game_manager.h"
#include "game/ui/popup_win.h"
#include "game/ui/rate_controller.h"

namespace screens_test {
namespace {

class RatingWorld : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    game::SetLinkOpener([this](const std::string& url) { links.push_back(url); });
    ASSERT_TRUE(BuildScene());
    Seconds(10.2);
    rate = RateController::Instance.get();
    ASSERT_TRUE(rate);
    popup = rate->ratePopup.get();
    ASSERT_TRUE(popup);
  }
  void TearDown() override {
    game::SetLinkOpener({});
    ScreensWorld::TearDown();
  }
  bool PromptShowing() const { return popup->gameObject()->activeSelf(); }

  RateController* rate = nullptr;
  RatePopup* popup = nullptr;
  std::vector<std::string> links;
};

TEST_F(RatingWorld, OnlyTheFirstWinOfLevelFiveFifteenOrFiftyAsksUnlessThePlayerRated) {
  struct Case {
    bool hasRate;
    int rateLevel;  // stored before the win; -1: never stored
    int won;
    bool prompts;
    int rateLevelAfter;
  };
  const Case cases[] = {
      {false, -1, 5, true, 5},      // the first win of level 5
      {false, 5, 5, false, 5},      // level 5 again
      {false, -1, 4, false, 0},     // not a chosen level
      {false, -1, 16, false, 0},
      {false, 5, 15, true, 15},     // closed without rating: the next chosen level asks
      {false, 15, 50, true, 50},
      {true, 5, 15, false, 5},      // rated at 5: never again
      {true, 5, 50, false, 5},
      {false, -1, 50, true, 50},    // 15 skipped: 50 asks
      {false, 50, 15, false, 50},   // and a later first win of 15 does not
  };
  auto& prefs = *world().Get<engine::Preferences>();
  for (const auto& c : cases) {
    SCOPED_TRACE("won " + std::to_string(c.won) + " after rate level " + std::to_string(c.rateLevel) +
                 (c.hasRate ? ", rated" : ""));
    prefs.DeleteKey("RateLevelKey");
    if (c.rateLevel >= 0) prefs.SetInt("RateLevelKey", c.rateLevel);
    prefs.SetInt("HasRateKey", c.hasRate ? 1 : 0);
    popup->gameObject()->SetActive(false);

    rate->CheckRateStatus(c.won);
    Seconds(0.45);
    EXPECT_FALSE(PromptShowing());  // opens after 0.5 s
    Seconds(0.1);
    EXPECT_EQ(PromptShowing(), c.prompts);
    EXPECT_EQ(prefs.GetInt("RateLevelKey", 0), c.rateLevelAfter);
    EXPECT_EQ(RateController::HasRate(), c.hasRate);
  }
}

TEST_F(RatingWorld, WinningLevelFiveOpensThePromptThreeQuartersOfASecondAfterTheWinPopup) {
  GameManager::CurrentLevel = 5;
  auto* win = GameController::Get()->popupWin.get();
  ASSERT_TRUE(win);
  win->Show(0);
  Seconds(0.7);
  EXPECT_FALSE(PromptShowing());
  Seconds(0.1);
  EXPECT_TRUE(PromptShowing());
  EXPECT_TRUE(Traced("\"ev\":\"popup\",\"name\":\"RatePopup\",\"open\":true"));
  EXPECT_EQ(RateController::RateLevel(), 5);
}

TEST_F(RatingWorld, PromptDelaysWhileTheGameIsPaused) {
  world().SetTimeScale(0);
  rate->CheckRateStatus(5);
  Seconds(2);
  EXPECT_FALSE(PromptShowing());
  world().SetTimeScale(1);
  Seconds(0.55);
  EXPECT_TRUE(PromptShowing());
}

TEST_F(RatingWorld, CloseWaitsUntilThePromptHasSettledAndLeavesLaterPromptsOpen) {
  rate->ShowRatePopup();
  Seconds(0.55);
  ASSERT_TRUE(PromptShowing());
  Tap("RatePopup/container/btnClose");
  Seconds(0.5);
  EXPECT_TRUE(PromptShowing());  // the show animation and its 0.5 s were not over
  Seconds(0.5);
  Tap("RatePopup/container/btnClose");
  Seconds(0.5);
  EXPECT_FALSE(PromptShowing());
  EXPECT_TRUE(Traced("\"ev\":\"popup\",\"name\":\"RatePopup\",\"open\":false"));
  EXPECT_FALSE(RateController::HasRate());
  EXPECT_TRUE(links.empty());
}

TEST_F(RatingWorld, RateOpensTheStorePageAtOnceAndStopsEveryLaterPrompt) {
  rate->CheckRateStatus(5);
  Seconds(0.6);
  ASSERT_TRUE(PromptShowing());
  Tap("RatePopup/container/btnRate");  // early: the store opens, the prompt stays
  Seconds(0.3);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], game::settings::kStorePageUrl);
  EXPECT_TRUE(RateController::HasRate());
  EXPECT_TRUE(PromptShowing());
  Seconds(1);
  Tap("RatePopup/container/btnRate");
  Seconds(0.5);
  EXPECT_FALSE(PromptShowing());
  EXPECT_EQ(links.size(), 2u);

  rate->CheckRateStatus(15);
  Seconds(1);
  EXPECT_FALSE(PromptShowing());
  EXPECT_EQ(RateController::RateLevel(), 5);
}

TEST_F(RatingWorld, BackKeyOverTheWinPopupClosesThePromptOnceItHasSettled) {
  world().CreateGameObject("BackKey")->AddComponent<BackKey>();
  auto* win = GameController::Get()->popupWin.get();
  win->Show(0);
  Seconds(0.5);
  rate->ShowRatePopup();
  Seconds(0.6);
  ASSERT_TRUE(PromptShowing());
  auto* input = world().Get<engine::Input>();
  input->PressBack();
  Seconds(0.3);
  EXPECT_TRUE(PromptShowing());  // too early: the key is taken and nothing closes
  EXPECT_TRUE(win->gameObject()->activeSelf());
  Seconds(0.8);
  input->PressBack();
  Seconds(0.3);
  EXPECT_FALSE(PromptShowing());
  EXPECT_TRUE(win->gameObject()->activeSelf());  // the win popup below stays
}

}  // namespace
}  // namespace screens_test
