/*
 * Switches views, levels and themes through the view and level controllers and reads the outcome
 * from object activity, GameManager's static fields and the trace. FlowTest wires three plain
 * objects as the views over BoardTest's board, while RewardedTest installs an ad network that
 * rewards its videos. The trace grows through a test, so a check that a line is absent has to come
 * before the step that writes it.
 */
#include "board_fixture.h"
#include "game/state/local_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/view_controller.h"
#include "game/ui/list_level.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/scripted_ad_provider.h"

namespace {

class FlowTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* go = world->CreateGameObject("Views");
    // Inactive while the three views are assigned: the controller starts on activation and already
    // hides gamePlay then, as the first check of the next test shows.
    go->SetActive(false);
    vc = go->AddComponent<ViewController>();
    play = world->CreateGameObject("GamePlay");
    main = world->CreateGameObject("MainView");
    auto* list = world->CreateGameObject("ListLevel");
    vc->gamePlay = play;
    vc->mainView = main;
    vc->listLevel = list->AddComponent<ListLevel>();
    go->SetActive(true);
  }
  ViewController* vc = nullptr;
  engine::GameObject* play = nullptr;
  engine::GameObject* main = nullptr;
};

TEST_F(FlowTest, EachViewSwitchShowsExactlyOneViewAndLeavingPlayClearsTheLevel) {
  EXPECT_FALSE(play->activeSelf());
  vc->ShowLevel();
  EXPECT_EQ(vc->viewState, ViewState::SelectLevel);
  EXPECT_FALSE(play->activeSelf());
  EXPECT_FALSE(main->activeSelf());
  EXPECT_TRUE(vc->listLevel->gameObject()->activeSelf());
  EXPECT_FALSE(controller->IsPlaying);
  EXPECT_TRUE(Traced("\"ev\":\"view\",\"state\":\"SelectLevel\""));
  vc->listLevel->OnClickBackToMainMenu();
  EXPECT_EQ(vc->viewState, ViewState::Main);
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(vc->listLevel->gameObject()->activeSelf());
}

// The pick is random, so only its range can be checked. From there play goes on in order and is
// stored again: a pick of 34 leads to 35, and 35 is what CurrentLevelKey receives.
TEST_F(FlowTest, AfterTheLastLevelNextPlaysARandomLevelFromThirtyToThirtyNineWithoutStoringIt) {
  GameManager::CurrentLevel = 200;
  GameManager::BiggestPlayLevel = 200;
  controller->OnNextLevel();
  EXPECT_GE(GameManager::CurrentLevel, 30);
  EXPECT_LE(GameManager::CurrentLevel, 39);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 200);
  EXPECT_FALSE(Traced("\"key\":\"CurrentLevelKey\""));
  int from = GameManager::CurrentLevel;
  controller->OnNextLevel();
  EXPECT_EQ(GameManager::CurrentLevel, from + 1);
  EXPECT_TRUE(Traced("\"key\":\"CurrentLevelKey\",\"value\":" + std::to_string(from + 1)));
}

TEST_F(FlowTest, SkipOnTheLastLevelGoesHomeInsteadOfOfferingAVideo) {
  GameManager::CurrentLevel = 200;
  vc->viewState = ViewState::GamePlay;
  controller->OnSkip();
  EXPECT_EQ(vc->viewState, ViewState::SelectLevel);
  EXPECT_FALSE(Traced("\"kind\":\"rewarded\""));
}

// IsEnding holds back only the view change; the ad request goes out regardless.
TEST_F(FlowTest, BackDuringTheEndStillRequestsTheInterstitialButStays) {
  GameManager::CurrentLevel = 4;
  vc->viewState = ViewState::GamePlay;
  controller->IsEnding = true;
  controller->OnHome();
  EXPECT_TRUE(Traced("\"kind\":\"interstitial\""));
  EXPECT_EQ(vc->viewState, ViewState::GamePlay);
}

TEST_F(FlowTest, TheThemeSetsTheCameraColourAndEveryBackground) {
  auto* bg = world->CreateGameObject("bg")->AddComponent<engine::SpriteRenderer>();
  controller->backgrounds.emplace_back(bg);
  // Set directly, the theme reaches the camera and backgrounds only through ChangeBackground;
  // ChangThemeType further down repaints them itself.
  GameManager::themeType = ThemeType::None;
  controller->ChangeBackground();
  auto c = engine::Camera::Main(*world)->backgroundColor;
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 247.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 235.0f / 255.0f);
  EXPECT_EQ(bg->picture, "Themes/None");
  GameManager::Instance()->ChangThemeType(ThemeType::City);
  EXPECT_EQ(bg->picture, "Themes/City");
}

}  // namespace

namespace {

class RewardedTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Installed before the two singletons are asked for, so that they start with this network in
    // place.
    game::InstallAdProvider("reward");
    AdsManager::Instance();
    Bridge::Instance();
    Frames(10);  // the scripted network loads its ads
  }
};

TEST_F(RewardedTest, LightningWorksOncePerLoadOfALevel) {
  controller->OnSkillLingtning();
  Frames(5);
  EXPECT_TRUE(controller->isbroken);
  EXPECT_EQ(CountTraced("\"kind\":\"rewarded\",\"what\":\"request\""), 1);
  controller->OnSkillLingtning();  // used already on this load: not even a video is asked for
  Frames(5);
  // The trace was not cleared, so an unchanged count of 1 means the second press added no request.
  EXPECT_EQ(CountTraced("\"kind\":\"rewarded\",\"what\":\"request\""), 1);
}

TEST_F(RewardedTest, SkipGoesOnOnlyWhenTheVideoIsWatched) {
  GameManager::CurrentLevel = 4;
  controller->OnSkip();
  // The reward is reported some frames after the request, so the level is read only then: 4 has
  // become 5.
  Frames(5);
  EXPECT_EQ(GameManager::CurrentLevel, 5);
}

}  // namespace
