// The one cross-promotion panel: built on the manager's first frame, moved into the latest
// screen's anchor, grown in after the anchor's delay of game time, and tapped to open the
// promoted game. Entries are stored and their videos cached by the test itself.
#include <cmath>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/store/preferences.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "game/flow/boot.h"
#include "game/services/cross_ads_event.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/cross_ads_panel.h"
#include "game/services/device_services.h"
#include "game/support/strings.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

// Each test plays a screen: it caches entries, builds anchors and shows or hides through them,
// then reads the panel back through the manager's own references. The manager is made in SetUp but
// no frame has run, so a test that needs the panel has to step one frame first.
class CrossAdsPanelTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    data = dir / "data";
    engine::Assets::Install(*world);
    game::RegisterAllComponents(world->types());
    world->AddService<engine::Preferences>(&world->trace()).Open(data);
    game::SetAppDataFolder(data);
    // The check reads the fixture's flag when it is called, so a test can go offline after the
    // set-up just by changing `online`.
    game::SetNetworkCheck([this] { return online; });
    game::SetLanguage(game::Language::Chinese);
    manager = CrossAdsManager::Instance();
  }
  void TearDown() override {
    // The language is set through a global call and the tap test ends on English, so it is put
    // back here for whatever runs next.
    game::SetLanguage(game::Language::Chinese);
    ServicesTest::TearDown();
  }

  // Entry `position` of the last feed, stored with its video on disk.
  void Cache(int position, int id, const std::string& name) {
    // Position and id are separate: position is the slot of the stored entry, while the id goes
    // into the URLs and the video's file name, so Cache(0, 7, ...) puts cache7.mp4 in slot 0.
    CrossAdsInfo info{id, "https://cdn.example/v" + std::to_string(id), "https://store.example/g" + std::to_string(id),
                      name};
    std::filesystem::create_directories(data);
    // A few bytes of text are enough, because these tests check that the file is there and which
    // path the player gets, not what it holds.
    std::ofstream(manager->GetCachePath(info)) << "video " << id;
    manager->SaveCrossAdsInfo(info, position);
    // The total becomes position + 1, so entries must be cached in rising order; caching slot 0
    // after slot 1 would cut the total back to 1.
    manager->CrossAdsTotal(position + 1);
  }
  // A screen's anchor: a rectangle on a canvas of its own, among other elements.
  CrossAdsEvent* Anchor(const std::string& screen) {
    auto* root = world->CreateGameObject(screen);
    root->AddComponent<engine::ui::Canvas>();
    // One sibling is made before the anchor and one after it, so the anchor starts in the middle
    // and has to be moved to end up last.
    world->CreateGameObject("Button", root)->AddComponent<engine::ui::RectTransform>();
    auto* go = world->CreateGameObject("crossAds", root);
    world->CreateGameObject("Caption", root)->AddComponent<engine::ui::RectTransform>();
    auto* anchor = go->AddComponent<CrossAdsEvent>();
    anchor->container = go->AddComponent<engine::ui::RectTransform>();
    // A scale other than 1 makes it visible that the anchor applied it. The delay is left at its
    // default, which the timing tests take as 0.5 s.
    anchor->sacle = 0.8f;
    return anchor;
  }

  // This is null before the manager's first frame and again after the panel is destroyed with its
  // screen. The frame and text helpers below dereference without a check, so they need a living
  // panel.
  CrossAdsPanel* panel() const { return manager->crossAdsPanel.get(); }
  engine::GameObject* frame() const { return manager->viewFrame.get(); }
  engine::GameObject* content() const { return manager->objCrossAds.get(); }
  float FrameScale() const { return frame()->transform().localScale().x; }
  float FrameAlpha() const { return manager->viewFrameCanvasGroup->alpha; }
  std::string Name() const { return manager->textGameName->text; }
  // Counts the opened URLs since the trace was last cleared.
  int Urls() const { return CountTraced("\"ev\":\"url\""); }

  std::filesystem::path data;
  CrossAdsManager* manager = nullptr;
  bool online = true;
};

TEST_F(CrossAdsPanelTest, FirstFrameBuildsTheHiddenPanelAndTheSilentLoopingPlayer) {
  EXPECT_FALSE(panel()) << "the panel is built on the manager's first frame, not before";
  Frames(1);
  ASSERT_TRUE(panel());
  engine::GameObject* canvas = panel()->gameObject()->parent();
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->GetComponent<engine::ui::Canvas>());
  EXPECT_EQ(canvas->parent(), manager->gameObject());
  EXPECT_EQ(LogCount("Cross Ads: panel ready"), 1);

  auto* player = manager->videoPlayer.get();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->gameObject(), manager->gameObject());
  EXPECT_TRUE(player->isLooping);
  EXPECT_EQ(player->targetTexture, "CrossAds/CrossAdsView");
  EXPECT_FALSE(player->isPlaying());

  EXPECT_EQ(frame(), panel()->viewFrame.get());
  EXPECT_EQ(content(), panel()->objCrossAds.get());
  EXPECT_EQ(manager->textGameName.get(), panel()->textGameName.get());
  // Scale and alpha start at 0 and the three objects start inactive, the same state each new
  // showing has to return to.
  EXPECT_FLOAT_EQ(FrameScale(), 0);
  EXPECT_FLOAT_EQ(FrameAlpha(), 0);
  EXPECT_FALSE(panel()->gameObject()->activeSelf());
  EXPECT_FALSE(frame()->activeSelf());
  EXPECT_FALSE(content()->activeSelf());
}

TEST_F(CrossAdsPanelTest, BeforeTheFirstFrameAShowingDoesNothing) {
  // With a playable entry in place, the missing panel can only be due to the frame that has not
  // run.
  Cache(0, 1, "Game 1");
  CrossAdsEvent* menu = Anchor("MainMenu");
  menu->ShowCrossAds();
  EXPECT_FALSE(panel());
  EXPECT_FLOAT_EQ(menu->container->gameObject()->transform().localScale().x, 0.8f) << "the bridge still scales";
}

TEST_F(CrossAdsPanelTest, ShownInTheMenuThenTheWinPopupItSitsOnlyInTheWinPopup) {
  Cache(0, 1, "Game 1");
  Frames(1);
  CrossAdsEvent* menu = Anchor("MainMenu");
  CrossAdsEvent* win = Anchor("PopupWin");
  menu->ShowCrossAds();
  // One second covers the 0.5 s delay and the 0.35 s grow, 0.85 s together.
  Seconds(1);
  engine::GameObject* menuBox = menu->container->gameObject();
  EXPECT_EQ(panel()->gameObject()->parent(), menuBox);
  EXPECT_EQ(menuBox->parent()->children().back(), menuBox) << "the anchor is drawn over its siblings";

  win->ShowCrossAds();
  engine::GameObject* winBox = win->container->gameObject();
  EXPECT_EQ(panel()->gameObject()->parent(), winBox);
  // The panel is moved rather than copied, so the first anchor is left with no children.
  EXPECT_TRUE(menuBox->children().empty());
  EXPECT_EQ(winBox->parent()->children().back(), winBox);
  EXPECT_EQ(panel()->gameObject()->transform().localPosition(), (engine::Vec3{0, 0, 0}));
  // No frame has run since the second showing, so these checks prove that the reset happens inside
  // the call itself.
  EXPECT_FLOAT_EQ(FrameScale(), 0) << "the frame grows in again in its new place";
  EXPECT_FALSE(frame()->activeSelf());
  EXPECT_FALSE(content()->activeSelf()) << "nothing of the earlier showing is left in view";
  Seconds(1);
  EXPECT_TRUE(frame()->activeInHierarchy());
  EXPECT_FLOAT_EQ(FrameScale(), 1);
  EXPECT_EQ(Name(), "Game 1");
}

TEST_F(CrossAdsPanelTest, TheDelayRunsOnGameTimeAndTheFrameGrowsIn035s) {
  Cache(0, 7, "Rope Hero");
  Frames(1);
  CrossAdsEvent* win = Anchor("PopupWin");
  world->SetTimeScale(0);
  win->ShowCrossAds();
  Seconds(3);  // real time only: the game is paused
  EXPECT_TRUE(panel()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(frame()->activeSelf());
  EXPECT_FALSE(content()->activeSelf());
  EXPECT_EQ(Name(), "");
  EXPECT_FALSE(manager->videoPlayer->isPlaying());

  world->SetTimeScale(1);
  const double start = world->time().time;
  // 0.45 s stops just short of the 0.5 s delay; the next wait adds one frame of slack past it.
  RunUntilGameTime(start + 0.45);
  EXPECT_FALSE(frame()->activeSelf()) << "0.5 s of game time have not passed";
  RunUntilGameTime(start + 0.5 + 1.0 / 60);
  EXPECT_TRUE(frame()->activeSelf());
  EXPECT_TRUE(content()->activeSelf());
  // The content appears at full size at once; only the frame around it is animated.
  EXPECT_FLOAT_EQ(content()->transform().localScale().x, 1);
  EXPECT_EQ(Name(), "Rope Hero");
  EXPECT_TRUE(manager->videoPlayer->isPlaying());
  EXPECT_EQ(manager->videoPlayer->url, (data / "cache7.mp4").string());

  // Half way: the frame follows the panel's curve, its alpha the in-quad ease.
  const double grow = world->time().time - 1.0 / 60;  // the grow started in the frame the delay ended
  // Half of 0.35 s. In-quad gives about 0.5 * 0.5 = 0.25 there, well under the 0.5 bound below.
  // One frame is about 0.048 of the grow, so the 0.06 tolerance absorbs a slip of one frame.
  RunUntilGameTime(grow + 0.175);
  const float played = static_cast<float>((world->time().time - grow) / 0.35);
  EXPECT_NEAR(FrameScale(), panel()->curveIn.Evaluate(played), 0.06);
  EXPECT_NEAR(FrameAlpha(), engine::Evaluate(engine::Ease::InQuad, played), 0.06);
  EXPECT_LT(FrameAlpha(), 0.5f) << "in-quad: the frame is still faint half way";
  RunUntilGameTime(grow + 0.35 + 1.0 / 60);
  EXPECT_FLOAT_EQ(FrameScale(), 1);
  EXPECT_FLOAT_EQ(FrameAlpha(), 1);
}

TEST_F(CrossAdsPanelTest, WithoutACachedGameThePanelIsActiveButEmpty) {
  // A stored entry whose video is gone, and a position past the stored total.
  Cache(0, 1, "Game 1");
  Cache(1, 2, "Game 2");
  // Slot 0 is now counted but has no video, and after the total drops to 1, slot 1 has a video but
  // is not counted, so neither can be shown.
  std::filesystem::remove(data / "cache1.mp4");
  manager->CrossAdsTotal(1);
  Frames(1);
  CrossAdsEvent* list = Anchor("ListLevel");
  list->ShowCrossAds();
  Seconds(2);
  EXPECT_TRUE(panel()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(frame()->activeSelf());
  EXPECT_FALSE(content()->activeSelf());
  EXPECT_FALSE(manager->input);
  EXPECT_FALSE(manager->videoPlayer->isPlaying());
}

TEST_F(CrossAdsPanelTest, ANewShowingCancelsTheOnePendingAndHidingCancelsBoth) {
  Cache(0, 1, "Game 1");
  Frames(1);
  CrossAdsEvent* menu = Anchor("MainMenu");
  CrossAdsEvent* win = Anchor("PopupWin");
  menu->ShowCrossAds();
  Seconds(0.3);
  win->ShowCrossAds();
  // 0.6 s after the menu's showing but 0.3 s after the popup's. If the first delay were still
  // alive, the frame would be up by now; the next wait brings the popup to 0.6 s.
  Seconds(0.3);  // the menu's delay is over, the win popup's is not
  EXPECT_FALSE(frame()->activeSelf());
  Seconds(0.3);
  EXPECT_TRUE(frame()->activeSelf());

  win->ShowCrossAds();
  Seconds(0.6);
  win->HideCrossAds();  // the frame half grown
  EXPECT_FALSE(panel()->gameObject()->activeSelf());
  EXPECT_FALSE(frame()->activeSelf());
  EXPECT_FALSE(content()->activeSelf());
  win->ShowCrossAds();
  // A grow left over from before the hide would have raised the scale above 0 within this time, so
  // the 0 below shows that it was stopped too.
  Seconds(0.2);
  EXPECT_FALSE(frame()->activeSelf()) << "a hidden showing comes back with its own delay";
  EXPECT_FLOAT_EQ(FrameScale(), 0);
}

TEST_F(CrossAdsPanelTest, TapOpensTheGameOrAsksForANetworkOnce) {
  Cache(0, 3, "Game 3");
  Frames(1);
  CrossAdsEvent* win = Anchor("PopupWin");
  bool earlier = false;
  // Stands for an action left by someone else; a showing must replace it, so the flag has to stay
  // false through every tap.
  panel()->OnClickCross = [&earlier] { earlier = true; };
  // Shown twice in a row: the tap action is replaced each time, never added to.
  win->ShowCrossAds();
  win->ShowCrossAds();
  Seconds(1);
  struct Case {
    bool online;
    game::Language language;
    int urls;
    const char* name;
  };
  const Case cases[] = {
      {true, game::Language::Chinese, 1, "Game 3"},
      {false, game::Language::Chinese, 0, "Connect Internet!"},
      {false, game::Language::English, 0, "Connect to the internet!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An offline tap writes its message over the game's name, so the name is restored before each
    // case.
    manager->textGameName->text = "Game 3";
    online = c.online;
    game::SetLanguage(c.language);
    // Cleared so that the count covers this tap alone; an action added twice by the two showings
    // would give 2.
    trace.clear();
    panel()->button->Click();
    EXPECT_EQ(Urls(), c.urls);
    EXPECT_EQ(Traced("\"url\"", "https://store.example/g3"), c.online);
    EXPECT_EQ(Name(), c.name);
  }
  EXPECT_FALSE(earlier);
}

TEST_F(CrossAdsPanelTest, APanelDestroyedWithItsScreenIsMadeAgain) {
  Cache(0, 1, "Game 1");
  Frames(1);
  CrossAdsEvent* cell = Anchor("ListLevel");
  cell->ShowCrossAds();
  Seconds(1);
  // The panel is a child of the anchor, so destroying the screen's root takes it along.
  world->Destroy(cell->gameObject()->parent());
  Frames(1);
  EXPECT_FALSE(panel());
  CrossAdsEvent* win = Anchor("PopupWin");
  win->ShowCrossAds();
  // The panel is back within the call, with no frame in between. Before the manager's first frame
  // the same call builds nothing.
  ASSERT_TRUE(panel());
  EXPECT_EQ(panel()->gameObject()->parent(), win->container->gameObject());
  Seconds(1);
  EXPECT_TRUE(frame()->activeInHierarchy());
  EXPECT_EQ(Name(), "Game 1");
}

}  // namespace
}  // namespace services_test
