/*
 * Opens the win popup and follows it on a virtual clock of 60 frames a second: the buttons growing
 * in one by one, the item on offer, and the ads, events and rating prompts it sets off. Owned
 * skins, the current level and the rating state are static, so each test sets the ones it depends
 * on before it calls Show.
 */
#include "board_fixture.h"
#include "engine/ui/rect_transform.h"
#include "game/services/cross_ads_event.h"
#include "game/state/local_store.h"
#include "game/ui/popup_win.h"
#include "game/ui/rate_controller.h"

namespace {

class PopupWinTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* go = world->CreateGameObject("PopupWin");
    // The popup stays inactive until Show, and the buttons are its children, so they appear and
    // vanish with it.
    go->SetActive(false);
    popup = go->AddComponent<PopupWin>();
    auto button = [&](const char* name) {
      auto* b = world->CreateGameObject(name, go)->AddComponent<BaseButton>();
      return engine::Handle<BaseButton>(b);
    };
    popup->btnReplay = button("btnReplay");
    popup->btnLevels = button("btnLevels");
    popup->btnNext = button("btnNext");
    popup->btnBuyItem = button("btnBuyItem");
    // Not assigned to the popup, yet opening the popup starts its check, as the last test shows.
    rate = world->CreateGameObject("Rate")->AddComponent<RateController>();
  }
  float Scale(engine::Handle<BaseButton>& b) { return b->transform().localScale().x; }
  PopupWin* popup = nullptr;
  RateController* rate = nullptr;
};

// Frames add up across the steps: 36, then 51, then 81. Each check catches one button finished or
// growing while a later one is still at 0, so a change to any delay or duration shows here.
TEST_F(PopupWinTest, TheButtonsComeInOneAfterAnother) {
  GameManager::CurrentLevel = 2;
  popup->board = levelObject;  // the level controller hands over the board it zooms onto
  popup->Show(0);
  Frames(36);  // 0.6 s: the zoom is over, replay is coming in
  EXPECT_GT(Scale(popup->btnReplay), 0);
  EXPECT_FLOAT_EQ(Scale(popup->btnLevels), 0);
  Frames(15);  // 0.85 s
  EXPECT_FLOAT_EQ(Scale(popup->btnReplay), 1);
  EXPECT_GT(Scale(popup->btnLevels), 0);
  EXPECT_FLOAT_EQ(Scale(popup->btnNext), 0);
  Frames(30);  // 1.35 s
  EXPECT_FLOAT_EQ(Scale(popup->btnNext), 1);
  EXPECT_GT(Scale(popup->btnBuyItem), 0);
  EXPECT_FALSE(Traced("\"kind\":\"interstitial\""));  // not before level 3
}

// The strip is asked for as the next button finishes, with the offer; the bridge's scaling of the
// anchor shows the moment.
TEST_F(PopupWinTest, TheCrossPromotionStripComesInWithTheOffer) {
  auto* go = world->CreateGameObject("crossAds", popup->gameObject());
  popup->crossAds = go->AddComponent<CrossAdsEvent>();
  popup->crossAds->container = go->AddComponent<engine::ui::RectTransform>();
  // Differs from the untouched scale of 1, so the change between frames 72 and 78 dates the
  // request to that tenth of a second.
  popup->crossAds->sacle = 0.6f;
  popup->board = levelObject;
  popup->Show(0);
  Frames(72);  // 1.2 s: next is still coming in
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(Scale(popup->btnBuyItem), 0);
  Frames(6);  // 1.3 s
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.6f);
  EXPECT_GT(Scale(popup->btnBuyItem), 0);
}

TEST_F(PopupWinTest, OwningEverythingHidesTheOfferAndOnlyHatsLeftOfferAHat) {
  GameManager::listHandActive.clear();
  for (int i = 0; i < kHandTypeCount; ++i) GameManager::listHandActive.push_back(static_cast<HandType>(i));
  popup->Show(0);
  // Type 1 is a hat, the only kind left once each hand is owned; -1 below means nothing is left to
  // offer.
  EXPECT_EQ(popup->ItemType, 1);
  for (int i = 0; i < kHatTypeCount; ++i) GameManager::listHatActive.push_back(Hat(i));
  popup->gameObject()->SetActive(false);
  popup->Show(0);
  EXPECT_EQ(popup->ItemType, -1);
  EXPECT_FALSE(popup->btnBuyItem->gameObject()->activeSelf());
}

TEST_F(PopupWinTest, FromLevelThreeEveryOpeningRequestsAnInterstitial) {
  GameManager::CurrentLevel = 3;
  popup->Show(0);
  // No frame has run, so the request is made within Show itself.
  EXPECT_TRUE(Traced("\"kind\":\"interstitial\",\"what\":\"request\""));
}

TEST_F(PopupWinTest, TheOfferSendsItsEventEvenWithoutAReward) {
  popup->Show(0);
  popup->OnBuyItem();
  Frames(2);
  EXPECT_TRUE(Traced("Item_Reward_Win"));
}

TEST_F(PopupWinTest, RatingPromptsOnceOnLevelsFiveFifteenAndFiftyOnly) {
  struct Case {
    int level;
    bool prompted;
  };
  // The order matters, because the last prompted level is kept between cases: 5 does not prompt
  // twice, and 15 stays silent once 50 has prompted.
  const Case cases[] = {{4, false}, {5, true}, {5, false}, {50, true}, {15, false}};
  for (auto c : cases) {
    trace.clear();
    rate->CheckRateStatus(c.level);
    Frames(31);
    // The prompt is not a screen yet: its request is a log line, never a popup line.
    EXPECT_EQ(Traced("rating prompt requested"), c.prompted) << c.level;
    EXPECT_FALSE(Traced("\"ev\":\"popup\"")) << c.level;
  }
  EXPECT_EQ(RateController::RateLevel(), 50);
}

TEST_F(PopupWinTest, AfterRatingNoLevelPromptsAgain) {
  RateController::HasRate(true);
  rate->CheckRateStatus(5);
  Frames(31);
  EXPECT_FALSE(Traced("RatePopup"));
}

TEST_F(PopupWinTest, TheRatingCheckRunsAQuarterSecondAfterOpeningEvenWhilePaused) {
  GameManager::CurrentLevel = 5;
  popup->Show(0);
  world->SetTimeScale(0);
  // 16 frames are 0.27 s, just past the quarter second; with the time scale at 0 only a wait on
  // real time can have ended.
  Frames(16);
  EXPECT_EQ(RateController::RateLevel(), 5);
}

}  // namespace
