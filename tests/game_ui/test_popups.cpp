// The revive and gift popups on the virtual clock: built in code over the play board, with the
// scripted ad network deciding every rewarded video.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/ui/image.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/scripted_ad_provider.h"
#include "game/state/views.h"
#include "game/support/registered.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"

namespace {

class PopupsTest : public BoardTest {
 protected:
  // `ads`: what the network does with every video ("reward", "decline", "nofill").
  void StartAds(const char* ads) {
    game::InstallAdProvider(ads);
    AdsManager::Instance();
    Bridge::Instance();
    Frames(10);  // the scripted network loads its ads
    trace.clear();
  }
  template <class P>
  P* MakePopup(const char* name) {
    auto* go = world->CreateGameObject(name);
    go->SetActive(false);
    auto* p = go->AddComponent<P>();
    p->container = world->CreateGameObject("container", go);
    return p;
  }
  BaseButton* Button(engine::GameObject* parent, const char* name) {
    return world->CreateGameObject(name, parent)->AddComponent<BaseButton>();
  }
  PopupRevive* MakeRevive() {
    auto* p = MakePopup<PopupRevive>("PopupRevive");
    p->imagefill = world->CreateGameObject("imagefill", p->container.get())->AddComponent<engine::ui::Image>();
    p->btnNoThanks = Button(p->gameObject(), "btnNoThanks");
    p->btnRevive = Button(p->gameObject(), "btnRevive");
    return p;
  }
  PopupGif* MakeGif() {
    auto* p = MakePopup<PopupGif>("PopupGif");
    p->imgbuy = world->CreateGameObject("imgbuy", p->container.get())->AddComponent<engine::ui::Image>();
    p->btnLoseIt = Button(p->gameObject(), "btnLoseIt");
    p->btnBuy = Button(p->gameObject(), "btnBuy");
    return p;
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Every skin owned but the hat `missing` (or none at all when it is -1).
  static void OwnAllBut(int missingHat) {
    GameManager::listHandActive.clear();
    GameManager::listHatActive.clear();
    for (int i = 0; i < kHandTypeCount; ++i) GameManager::listHandActive.push_back(static_cast<HandType>(i));
    for (int i = 0; i < kHatTypeCount; ++i)
      if (i != missingHat) GameManager::listHatActive.push_back(static_cast<HatType>(i));
  }
  bool Locked() const { return static_cast<bool>(controller->IsLockHande); }

  // The outcomes the revive popup handed over, in order.
  std::vector<bool> outcomes;
  std::function<void(bool)> Record() {
    return [this](bool revived) { outcomes.push_back(revived); };
  }
};

TEST_F(PopupsTest, ReviveRunningOutDeclinesOnceFiveSecondsAfterItIsFullyShown) {
  StartAds("nofill");
  PopupRevive* p = MakeRevive();
  p->OnOpen(Record());
  EXPECT_TRUE(Locked());
  Frames(30);  // 0.5 s: fully shown, the game stops
  EXPECT_EQ(world->timeScale(), 0);
  Frames(298);  // two frames short of the five seconds
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  Frames(4);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(p->imagefill->fillAmount, 1);
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(Locked());
  Frames(10);  // closed 0.125 s later
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(CountTraced("\"ev\":\"popup\"", "\"open\":false"), 1);
  // Six ticks, all while the ring first fills; nothing decides a second time.
  EXPECT_EQ(CountTraced("sfx_TIME_COUTDOWN_LOOP"), 6);
  p->OnExit();
  Seconds(6);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(PopupsTest, ReviveOpenedWithoutAHandlerStillRunsOutAndCloses) {
  StartAds("nofill");
  PopupRevive* p = MakeRevive();
  p->OnOpen({});
  Seconds(5.8);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(world->timeScale(), 1);
}

TEST_F(PopupsTest, TheRingSwingsToFullOnItsWayWithoutEndingTheCountdown) {
  StartAds("nofill");
  PopupRevive* p = MakeRevive();
  p->OnOpen(Record());
  Frames(30);
  float highest = 0;
  for (int i = 0; i < 240; ++i) {  // the first four seconds of the countdown
    Frames(1);
    highest = std::max(highest, p->imagefill->fillAmount);
  }
  EXPECT_GT(highest, 0.999f);
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(PopupsTest, ReviveWatchedToTheEndRevivesOnceAndTheGameRunsAgain) {
  StartAds("reward");
  PopupRevive* p = MakeRevive();
  p->OnOpen(Record());
  Seconds(1.5);
  p->OnReviverButtonClick();
  Frames(3);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_TRUE(p->isRevive);
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(Locked());
  Frames(10);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // The countdown stopped: running out, a decline or a second reward decide nothing more.
  p->OnReviverButtonClick();
  p->OnExit();
  Seconds(6);
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(CountTraced("\"ev\":\"popup\"", "\"open\":false"), 1);
}

TEST_F(PopupsTest, ReviveWithoutARewardWaitsForTheDeclinePastTheCountdown) {
  StartAds("decline");
  PopupRevive* p = MakeRevive();
  p->OnOpen(Record());
  Seconds(1);
  p->OnReviverButtonClick();
  Seconds(7);  // well past the five seconds: the pressed revive keeps the popup up
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(world->timeScale(), 0);
  p->OnExit();
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(world->timeScale(), 1);
}

TEST_F(PopupsTest, ReviveDeclineIsOutOfReachAtFirst) {
  StartAds("nofill");
  PopupRevive* p = MakeRevive();
  BaseButton* no = p->btnNoThanks.get();
  p->OnOpen(Record());
  struct Step {
    double at;         // seconds after OnOpen
    float scale;       // of the decline button; < 0: between 0 and 1
    bool interactable;
  };
  // Shown at 0.5 s; declining works from 1.0 s; the button comes in at 2.5 s–3.0 s.
  const Step steps[] = {{0.25, 0, false}, {0.9, 0, false}, {2.4, 0, false}, {2.75, -1, false}, {3.1, 1, true}};
  double now = 0;
  for (const auto& s : steps) {
    Seconds(s.at - now);
    now = s.at;
    float scale = no->transform().localScale().x;
    if (s.scale < 0) {
      EXPECT_GT(scale, 0) << s.at;
      EXPECT_LT(scale, 1) << s.at;
    } else {
      EXPECT_FLOAT_EQ(scale, s.scale) << s.at;
    }
    EXPECT_EQ(no->IsInteractable(), s.interactable) << s.at;
    if (s.at < 1) {
      p->OnExit();  // too early: ignored
      EXPECT_TRUE(outcomes.empty()) << s.at;
    }
  }
  p->OnBack();  // the back key declines once declining works
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(PopupsTest, ARewardArrivingAfterADeclineDecidesNothing) {
  StartAds("reward");
  PopupRevive* p = MakeRevive();
  p->OnOpen(Record());
  Seconds(1.2);
  p->OnReviverButtonClick();
  p->OnExit();  // declined before the network reports the reward
  Frames(5);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(CountTraced("\"kind\":\"rewarded\",\"what\":\"reward\""), 1);
}

// A view flow that only counts the gift offers the level asks for.
class CountingViews : public engine::Component, public Views {
 public:
  int gifts = 0;
  void Awake() override { Registered<Views>::Set(this, this); }
  void OnDestroy() override { Registered<Views>::Clear(this); }
  void ShowGamePlay() override {}
  void ShowMain() override {}
  void ShowLevel() override {}
  void OpenShop() override {}
  void OpenRevive(std::function<void(bool)>) override {}
  void OpenGift() override { ++gifts; }
};

TEST_F(PopupsTest, TheGiftIsOfferedOnLevelsThreeEightThirteenOnAFirstAttemptOnly) {
  auto* views = world->CreateGameObject("Views")->AddComponent<CountingViews>();
  Frames(1);
  struct Case {
    int level;
    int countLose;
    bool offered;
  };
  const Case cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, true},  {4, 0, false}, {5, 0, false},
                        {6, 0, false}, {7, 0, false}, {8, 0, true},  {9, 0, false}, {13, 0, true},
                        {18, 0, true}, {3, 1, false}, {8, 2, false}, {13, 1, false}};
  for (const auto& c : cases) {
    GameManager::CurrentLevel = c.level;
    controller->countLose = c.countLose;
    views->gifts = 0;
    world->CreateGameObject("Level", controller->gameObject())->AddComponent<Level>();
    Frames(1);  // the level starts
    EXPECT_EQ(views->gifts, c.offered ? 1 : 0) << "level " << c.level << ", losses " << c.countLose;
  }
}

TEST_F(PopupsTest, OwningEverySkinTheGiftNeverShowsAndTheGameRuns) {
  StartAds("reward");
  OwnAllBut(-1);
  PopupGif* p = MakeGif();
  p->OnOpen();
  Seconds(3);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->ItemType, -1);
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(Traced("\"ev\":\"popup\""));
  EXPECT_FALSE(Traced("GIFT POPUP"));
}

TEST_F(PopupsTest, TheGiftShowsTheOfferedSkinsGiftPicture) {
  struct Case {
    int missingHat;  // the one hat not owned; every hand is
    const char* picture;
  };
  const Case cases[] = {{7, "Shops/ItemHats/7"}, {30, "Shops/ItemHats/30"}};
  StartAds("nofill");
  PopupGif* p = MakeGif();
  for (const auto& c : cases) {
    OwnAllBut(c.missingHat);
    p->OnOpen();
    EXPECT_EQ(p->ItemType, 1);
    EXPECT_EQ(p->ItemId, c.missingHat);
    EXPECT_EQ(p->imgbuy->sprite, c.picture);
    Seconds(1);
    p->OnExit();
    Seconds(0.5);
  }
  // Only Batman's hand missing and every hat owned: the hand's gift picture.
  OwnAllBut(-1);
  GameManager::listHandActive.erase(GameManager::listHandActive.begin() + static_cast<int>(HandType::Batman));
  p->OnOpen();
  EXPECT_EQ(p->ItemType, 0);
  EXPECT_EQ(p->imgbuy->sprite, "Shops/GifHand/Batman");
}

class GiftAccept : public PopupsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GiftAccept, RunsTheGameAtOnceAndGrantsTheSkinOnlyForAWatchedVideo) {
  const bool granted = std::string(GetParam()) == "reward";
  StartAds(GetParam());
  OwnAllBut(12);
  PopupGif* p = MakeGif();
  p->OnOpen();
  EXPECT_TRUE(Traced("sfx_ GIFT POPUP"));
  Seconds(1);
  EXPECT_EQ(world->timeScale(), 0);
  p->OnBuyItem();
  EXPECT_EQ(world->timeScale(), 1);  // at once, whatever the video does
  EXPECT_TRUE(Traced("sfx_GET_IT_REWARD"));
  Seconds(0.5);
  EXPECT_TRUE(Traced("Item_Reward_Popup"));
  const auto& hats = GameManager::listHatActive;
  EXPECT_EQ(std::find(hats.begin(), hats.end(), static_cast<HatType>(12)) != hats.end(), granted);
  EXPECT_EQ(GameManager::hatType == static_cast<HatType>(12), granted);
  EXPECT_EQ(p->gameObject()->activeSelf(), !granted);  // no reward: up, the game running, until declined
  if (!granted) {
    p->OnExit();
    Seconds(0.5);
    EXPECT_FALSE(p->gameObject()->activeSelf());
  }
  EXPECT_FALSE(Locked());
  EXPECT_EQ(CountTraced("\"ev\":\"popup\"", "\"open\":false"), 1);
}

INSTANTIATE_TEST_SUITE_P(Popups, GiftAccept, ::testing::Values("reward", "decline"));

TEST_F(PopupsTest, GiftDeclineWorksHalfASecondAfterItIsShownAndTheButtonComesInAfterTwo) {
  StartAds("nofill");
  PopupGif* p = MakeGif();
  BaseButton* lose = p->btnLoseIt.get();
  p->OnOpen();
  EXPECT_FALSE(p->btnBuy->IsInteractable());  // growing with the panel
  Seconds(0.9);
  EXPECT_TRUE(p->btnBuy->IsInteractable());
  p->OnExit();  // 0.4 s after shown: ignored
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(lose->transform().localScale().x, 0);
  EXPECT_FALSE(lose->IsInteractable());
  Seconds(2.2);  // 3.1 s: in and interactable
  EXPECT_FLOAT_EQ(lose->transform().localScale().x, 1);
  EXPECT_TRUE(lose->IsInteractable());
  p->OnBack();
  EXPECT_EQ(world->timeScale(), 1);
  Seconds(0.2);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

}  // namespace
