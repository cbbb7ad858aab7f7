// The screens' buttons reach the handlers they stand for, the loading bar fills (parsing what play
// animates with) and hands over to play, and the white flash covers the screen and goes away.
#include "screens_fixture.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/anim/skeleton_library.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/play/game_controller.h"
#include "game/ui/fade_scene.h"
#include "game/state/game_manager.h"
#include "game/flow/play_preload.h"
#include "game/flow/view_controller.h"
#include "game/services/scripted_ad_provider.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/ui/popup_win.h"
#include "game/flow/screen_buttons.h"

namespace screens_test {
namespace {

TEST_F(ScreensWorld, HudButtonsAreInteractableAndWiredAndLabelsShowTheLevel) {
  ASSERT_TRUE(BuildScene());
  // The bar hands over to play about 10 s in, so 10.2 s puts the test in the first level with the
  // HUD labels filled in.
  Seconds(10.2);
  auto* gc = GameController::Get();
  ASSERT_TRUE(gc);
  for (auto* b : {gc->buttonBack.get(), gc->buttonShop.get(), gc->btnHint.get(), gc->btnSkillLingtning.get(),
                  gc->buttonSkip.get()}) {
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->interactable) << b->gameObject()->name();
    EXPECT_GE(b->onClick.listenerCount(), 1) << b->gameObject()->name();
  }
  ASSERT_TRUE(gc->txtLevel && gc->txtCoin && gc->gpUi);
  EXPECT_EQ(gc->txtLevel->text, "关卡 1");
  EXPECT_EQ(gc->txtCoin->text, "0");
  // EXPECT_EQ compares unsigned sizes, hence 3u; a plain 3 would draw a signed/unsigned warning.
  EXPECT_EQ(gc->pointsItem.size(), 3u);
}

// One tap on the win popup: the path suffix of the button and the view the game must be in
// afterwards. btnBuyItem has no row, so only its listener is checked, not where it leads.
struct PopupCase {
  const char* button;
  ViewState view;
};

// TEST_P needs a class that is both the fixture and the source of the parameter. It adds no state
// of its own, so each row starts from a fresh ScreensWorld.
class PopupWinButtons : public ScreensWorld, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupWinButtons, TapClosesThePopupAndLeadsOn) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.2);
  auto* popup = GameController::Get()->popupWin.get();
  ASSERT_TRUE(popup);
  popup->Show(0);
  // The buttons come in one after another; the wait lets the last one arrive before the tap.
  Seconds(1.6);
  for (auto* b : {popup->btnReplay.get(), popup->btnLevels.get(), popup->btnNext.get(), popup->btnBuyItem.get()}) {
    ASSERT_TRUE(b);
    // Exactly one listener: none would leave the button dead, and two would run handlers twice for
    // a single tap.
    EXPECT_EQ(b->onClick.listenerCount(), 1) << b->gameObject()->name();
  }
  Tap(GetParam().button);
  Seconds(0.3);  // the pop runs before the handlers
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(ViewController::Instance->viewState, GetParam().view);
}

INSTANTIATE_TEST_SUITE_P(Screens, PopupWinButtons,
                         ::testing::Values(PopupCase{"PopupWin/btnReplay", ViewState::GamePlay},
                                           PopupCase{"PopupWin/btnLevels", ViewState::SelectLevel},
                                           PopupCase{"PopupWin/btnNext", ViewState::GamePlay}));

// The revive and gift layouts tapped as a finger would, over a network that rewards every video.
class PaidPopups : public ScreensWorld {
 protected:
  // The provider is chosen after the base set-up and before a test builds its scene, so a video
  // asked for by either popup is one that pays out.
  void SetUp() override {
    ScreensWorld::SetUp();
    game::InstallAdProvider("reward");
  }
};

TEST_F(PaidPopups, ReviveButtonsDecideTheHitAndTheDeclineWaitsItsTurn) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.2);
  auto* vc = ViewController::Instance.get();
  // Every answer is appended rather than kept in a single flag, so comparing the whole vector
  // catches a callback that never came, came twice or came with the wrong value.
  std::vector<bool> outcomes;
  vc->OpenRevive([&](bool revived) { outcomes.push_back(revived); });
  Seconds(1);
  Tap("PopupRevive/btnNoThanks");  // not in yet: the tap does nothing
  // Now 3.5 s after opening, by which time the decline button is in. The outcomes are still empty,
  // so the early tap was dropped and not merely held back until the button could take it.
  Seconds(2.5);
  EXPECT_TRUE(outcomes.empty());
  Tap("PopupRevive/btnNoThanks");
  Seconds(0.4);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(vc->popupRevive->gameObject()->activeSelf());

  // The same popup is opened a second time, which shows that a decline leaves it usable. The
  // vector is not cleared, so the final value must be the old false followed by one true.
  vc->OpenRevive([&](bool revived) { outcomes.push_back(revived); });
  Seconds(1);
  Tap("PopupRevive/btnRevive");
  Seconds(0.4);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(vc->popupRevive->gameObject()->activeSelf());
  // Whatever the popup did to the clock while open, play must run at normal speed once it has
  // closed.
  EXPECT_EQ(world().timeScale(), 1);
}

TEST_F(PaidPopups, GiftButtonGrantsTheOfferedSkinAndCloses) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.2);
  auto* vc = ViewController::Instance.get();
  vc->OpenGift();
  Seconds(1);
  Tap("PopupGif/btnLoseIt");  // not in yet
  EXPECT_TRUE(vc->popupGif->gameObject()->activeSelf());
  Tap("PopupGif/btnBuy");
  Seconds(0.4);
  // Closing only deactivates the popup, so the offer it made can still be read from it here.
  PopupGif* gift = vc->popupGif.get();
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  // ItemType says which of the two equipped items to compare: 0 is the hand, 1 is the hat.
  // Stopping on any other value keeps the else branch below from treating an unknown type as a
  // hat.
  ASSERT_TRUE(gift->ItemType == 0 || gift->ItemType == 1);
  if (gift->ItemType == 0) {
    EXPECT_EQ(static_cast<int>(GameManager::handType), gift->ItemId);
  } else {
    EXPECT_EQ(static_cast<int>(GameManager::hatType), gift->ItemId);
  }
}

TEST_F(ScreensWorld, MenuButtonsSwitchViews) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.2);
  auto* vc = ViewController::Instance.get();
  // Each row names the view to start from as a member function pointer, so it does not depend on
  // where the row before ended. The first row ends in GamePlay, for example, and the second goes
  // to the level list by itself before tapping btnBack.
  struct Case {
    void (ViewController::*from)();
    const char* button;
    ViewState to;
  };
  const Case cases[] = {
      {&ViewController::ShowMain, "MainMenu/btnPlay", ViewState::GamePlay},
      {&ViewController::ShowLevel, "ListLevel/btnBack", ViewState::Main},
      {&ViewController::ShowLevel, "LevelCell_1", ViewState::GamePlay},
  };
  for (const auto& c : cases) {
    (vc->*c.from)();
    Frames(2);
    Tap(c.button);
    Seconds(0.3);
    EXPECT_EQ(vc->viewState, c.to) << c.button;
  }
}

TEST_F(ScreensWorld, UnknownScreenButtonActionLeavesTheButtonAlone) {
  for (const char* name : {"ShowGamePlay", "ShowMain", "ShowLevel", "ListLevelBack"})
    EXPECT_TRUE(ScreenButton::ActionFor(name)) << name;
  // An unknown name gives an empty result that tests as false, while a known one gives something
  // that can be called, as the last line of this test does.
  EXPECT_FALSE(ScreenButton::ActionFor("ShowShop"));

  auto* go = world().CreateGameObject("btnOdd");
  auto* button = go->AddComponent<BaseButton>();
  // The action is set only after AddComponent has returned, so the component can act on it no
  // sooner than a later hook. The frame run below gives it that chance; without it the listener
  // count would be 0 whatever the code did.
  go->AddComponent<ScreenButton>()->action = "ShowShop";
  // This object is given a known action but no BaseButton by the test. Nothing is asserted about
  // it: getting through the frame without a crash is the check.
  auto* lonely = world().CreateGameObject("btnLonely")->AddComponent<ScreenButton>();
  lonely->action = "ShowMain";
  Frames(1);
  EXPECT_EQ(button->onClick.listenerCount(), 0);
  // Tapped with no view controller in the world, a known action does nothing.
  ScreenButton::ActionFor("ListLevelBack")();
}

TEST_F(ScreensWorld, LoadingBarFillsFromEmptyThenHandsOverToPlay) {
  ASSERT_TRUE(BuildScene());
  auto* loading = ViewController::Instance->loading.get();
  ASSERT_TRUE(loading && loading->slider && loading->container);
  engine::ui::Image* bar = loading->slider.get();
  Frames(1);
  EXPECT_EQ(bar->type, engine::ui::ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, engine::ui::FillMethod::Horizontal);
  EXPECT_LT(bar->fillAmount, 0.01f);
  // The bounds are wide on purpose: halfway through, the bar must be clearly moving and not yet
  // full, but its exact curve is not fixed here.
  Seconds(5);
  EXPECT_GT(bar->fillAmount, 0.3f);
  EXPECT_LT(bar->fillAmount, 1.0f);
  EXPECT_TRUE(loading->container->activeInHierarchy());
  // 10.2 s in all, plus the first frame.
  Seconds(5.2);
  EXPECT_FALSE(loading->container->activeInHierarchy());
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
}

// Every skeleton play animates with is parsed while the bar fills, not when the first level comes;
// not on the first frame either, which then shows the bar sooner.
TEST_F(ScreensWorld, LoadingBarParsesPlaysSkeletonsBeforePlayStarts) {
  ASSERT_TRUE(BuildScene());
  Frames(1);
  ASSERT_TRUE(ViewController::Instance->loading->container->activeInHierarchy());
  auto& library = engine::SkeletonLibrary::Of(world());
  for (std::string_view path : game::PlaySkeletons()) EXPECT_FALSE(library.Holds(path)) << path;
  // One more frame is enough for the whole list. The bar is checked again first, so the parsing is
  // known to have happened while it was still on screen.
  Frames(1);
  ASSERT_TRUE(ViewController::Instance->loading->container->activeInHierarchy());
  for (std::string_view path : game::PlaySkeletons()) EXPECT_TRUE(library.Holds(path)) << path;
}

// Every value of a "skeletonData" field in a JSON text.
std::vector<std::string> SkeletonsNamedIn(const std::string& text) {
  // The quotes are part of the key, so a longer field name that merely starts with skeletonData
  // does not match.
  const std::string key = "\"skeletonData\"";
  std::vector<std::string> out;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
    // Skips the colon and blanks to the value. For "skeletonData": "a/b" at offset 0, the key is
    // 14 characters long, p stops at the quote at 16, end is 20, and substr(17, 3) gives a/b.
    size_t p = text.find_first_not_of(" \t\r\n:", at + key.size());
    // A value that is not a string, such as null, is passed over. The npos test has to come first,
    // because it guards the index into text.
    if (p == std::string::npos || text[p] != '"') continue;
    size_t end = text.find('"', p + 1);
    if (end != std::string::npos) out.push_back(text.substr(p + 1, end - p - 1));
  }
  return out;
}

// The list is kept by hand: a skeleton a level, the character or an effect names must be on it.
TEST_F(ScreensWorld, PreloadListsEverySkeletonThePlayAssetsName) {
  const auto listed = game::PlaySkeletons();
  // Counts the names found, so that the test cannot pass by finding nothing to compare, for
  // instance after the field is renamed.
  int seen = 0;
  for (const char* folder : {"Characters", "Levels", "Inpacts"})
    for (const auto& entry : fs::recursive_directory_iterator(RepoAssets() / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const std::string& name : SkeletonsNamedIn(text)) {
        ++seen;
        // The check runs one way only: a listed skeleton that no asset names goes unnoticed.
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << entry.path() << " names " << name << ", which the loading bar does not parse";
      }
    }
  EXPECT_GT(seen, 0) << "no skeleton found under " << RepoAssets();
}

TEST_F(ScreensWorld, FlashCoversTheScreenWhileTheCallbackRunsThenHides) {
  ASSERT_TRUE(BuildScene());
  Frames(1);
  auto* fade = GameController::Get()->fadeScene.get();
  ASSERT_TRUE(fade && fade->render);
  EXPECT_FALSE(fade->gameObject()->activeSelf());
  bool covered = false;
  int calls = 0;
  // The callback runs during the Seconds call below, so the locals it captures by reference are
  // still alive. It has to measure the cover itself, because the flash is hidden again by the time
  // that call returns.
  fade->Fade([&] {
    ++calls;
    engine::Rect r = fade->render->gameObject()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    // The rectangle may reach past the screen edges but not fall short of them, and the picture
    // must be practically opaque at that moment.
    covered = r.x <= 0 && r.y <= 0 && r.x + r.width >= kWidth && r.y + r.height >= kHeight && fade->render->color.a > 0.99f;
  });
  Seconds(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(covered);
  EXPECT_FALSE(fade->gameObject()->activeSelf());
}

}  // namespace
}  // namespace screens_test
