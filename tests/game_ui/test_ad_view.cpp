// The drawn test ad over a board in play: it pauses the game and locks the board while it is up,
// counts down, and takes the close button and the back key only once the close button shows.
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/flow/back_key.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/register_services.h"
#include "game/services/simulated_ad_network.h"
#include "game/support/strings.h"
#include "game/ui/test_ad_view.h"
#include "game/ui/widgets.h"
#include "tests/support/game_world_test.h"

namespace {

namespace ads = TALIMOR::AdsSettings;

class TestAdViewTest : public test_support::PlayBoardTest {
 protected:
  void SetUp() override {
    game::ResetServicesState();
    NewWorld(5);
    AddPlayServices();
    auto& assets = world->AddService<engine::Assets>(engine::AssetDatabase::DefaultRoots());
    world->Alias<engine::AssetDatabase>(assets);
    game::RegisterAllComponents(world->types());
    game::SetLanguage(game::Language::English);
    BuildPlayBoard();
    auto prefab = assets.LoadPrefab("Screens/TestAd");
    ASSERT_TRUE(prefab);
    ASSERT_TRUE(prefab->Instantiate(*world));
    view = world->FindObjectsOfType<TestAdView>().at(0);
    backKey = world->CreateGameObject("BackKey")->AddComponent<BackKey>();

    ads::MediationSettings m;
    ads::DisplayAdSettings d;
    ads::FallbackAdSettings f;
    m.rewarded.duration = 10;
    m.rewarded.closeAfter = 3;
    m.interstitial.closeAfter = 5;
    network = &world->AddService<game::SimulatedAdNetwork>(*world, m, d, f);
    world->Alias<game::AdProvider>(*network);
    AdsManager::Instance();
    Bridge::Instance();
    Frames(120);  // every ad loaded
  }
  void TearDown() override {
    EndWorld();
    game::ResetServicesState();
    game::SetLanguage(game::Language::Chinese);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  engine::GameObject* Find(const std::string& name) const {
    for (auto* go : world->FindObjectsOfType<engine::ui::Text>())
      if (go->gameObject()->name() == name) return go->gameObject();
    return nullptr;
  }
  std::string TextOf(const char* name) const {
    auto* go = Find(name);
    return go ? go->GetComponent<engine::ui::Text>()->text : "?";
  }
  bool CloseShows() const { return view->btnClose && view->btnClose->gameObject()->activeInHierarchy(); }

  TestAdView* view = nullptr;
  BackKey* backKey = nullptr;
  game::SimulatedAdNetwork* network = nullptr;
};

TEST_F(TestAdViewTest, ARewardedAdPausesPlayCountsDownAndGivesPlayBack) {
  ASSERT_TRUE(view->banner->activeInHierarchy());  // the loaded banner sits at the bottom
  int rewards = 0;
  Bridge::Instance()->ShowRewardedAd([&] {
    ++rewards;
    world->SetTimeScale(1);  // as a revive does
  });
  Frames(2);
  ASSERT_TRUE(view->up());
  EXPECT_TRUE(view->screen->activeInHierarchy());
  EXPECT_EQ(world->timeScale(), 0);
  EXPECT_TRUE(controller->IsLockHande.locked());
  EXPECT_EQ(TextOf("txtBadge"), "TEST AD");
  EXPECT_EQ(TextOf("txtFormat"), "Rewarded video · LocalAds Mediation");
  EXPECT_EQ(TextOf("txtProgress"), "Reward in 10 s");
  Seconds(2);
  EXPECT_EQ(TextOf("txtCountdown"), "8");
  Seconds(2);
  EXPECT_TRUE(CloseShows());
  EXPECT_EQ(TextOf("txtProgress"), "Close now and lose the reward (6 s left)");
  Seconds(7);
  EXPECT_EQ(rewards, 0);  // earned, and handed over as the ad closes
  EXPECT_EQ(world->timeScale(), 0);
  EXPECT_EQ(TextOf("txtProgress"), game::Tr("ads.reward_earned"));
  view->btnClose->Click();
  Seconds(0.3);  // the button's pop, then its handler
  EXPECT_FALSE(view->up());
  EXPECT_FALSE(view->screen->activeInHierarchy());
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(controller->IsLockHande.locked());
  EXPECT_EQ(rewards, 1);
}

TEST_F(TestAdViewTest, TheBackKeyClosesAnInterstitialOnlyOnceItsCloseButtonShows) {
  Bridge::Instance()->ShowInterstitialAd(true);
  Frames(2);
  ASSERT_TRUE(view->up());
  EXPECT_FALSE(CloseShows());
  EXPECT_EQ(TextOf("txtProgress"), "You can close this ad in 5 s");
  world->SetTimeScale(0.8f);  // the game asked to run meanwhile: it waits for the ad
  Frames(1);
  EXPECT_EQ(world->timeScale(), 0);
  Seconds(4.5);
  backKey->Back();
  Frames(1);
  EXPECT_TRUE(view->up());
  EXPECT_FALSE(CloseShows());
  Seconds(0.6);
  EXPECT_TRUE(CloseShows());
  backKey->Back();
  Frames(2);
  EXPECT_FALSE(view->up());
  EXPECT_EQ(world->timeScale(), 0.8f);  // the scale the game last asked for
  EXPECT_FALSE(controller->IsLockHande.locked());
}

}  // namespace
