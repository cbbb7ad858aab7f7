// The shop as the game scene places it: the looks of owned, chosen and locked cells, choosing and
// unlocking skins (the state, the store and the character follow), the tabs, the opening behind
// the white flash with game time stopped, and what closing does. Then a whole headless run that
// opens it from the HUD, unlocks a hat for a video and closes it, and the shop drawn on every tab.
#include <fstream>
#include <string>
#include <utility>

#include "screens_fixture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/board/play_flags.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/flow/back_key.h"
#include "game/flow/view_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/scripted_ad_provider.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/ui/item_arms.h"
#include "game/ui/item_hand_shop.h"
#include "game/ui/item_hat.h"
#include "game/ui/item_theme_shop.h"
#include "game/ui/popup_shop.h"
#include "tests/support/level_run.h"

namespace screens_test {
namespace {

constexpr double kOpened = 0.4;  // the flash turns white after 0.15 s and clears 0.15 s later

class ShopTest : public ScreensWorld {
 protected:
  // The scene built and play on level 1, with the ad network `ads` ("" for none).
  PopupShop* Play(const std::string& ads = "") {
    if (!ads.empty()) game::InstallAdProvider(ads);
    EXPECT_TRUE(BuildScene());
    if (!ads.empty()) {
      AdsManager::Instance();
      Bridge::Instance();
    }
    Seconds(10.2);
    EXPECT_TRUE(GameController::Get() && GameController::Get()->IsPlaying);
    return ViewController::Instance->popupShop.get();
  }
  PopupShop* Open(const std::string& ads = "") {
    PopupShop* shop = Play(ads);
    if (!shop) return nullptr;
    shop->OnOpen();
    Seconds(kOpened);
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    return shop;
  }
  bool BoardLocked() { return PlayFlags::Current()->IsLockHande.locked(); }
};

struct Look {
  bool tick, ads, tappable;
  const char* frame;
};
constexpr Look kChosen{true, false, false, "Screens/Pictures/shop_cell"};
constexpr Look kOwned{false, false, true, "Screens/Pictures/shop_cell"};
constexpr Look kLocked{false, true, true, "Screens/Pictures/shop_cell_locked"};

void ExpectLook(const ShopCell* cell, const Look& want, const std::string& what) {
  ASSERT_TRUE(cell) << what;
  EXPECT_EQ(cell->tick->activeSelf(), want.tick) << what;
  EXPECT_EQ(cell->ads->activeSelf(), want.ads) << what;
  EXPECT_EQ(cell->button->interactable, want.tappable) << what;
  EXPECT_EQ(cell->background->sprite, want.frame) << what;
}

// Each kind of cell reads its own owned list and current value: with 0 and 4 owned and 4 in use,
// 4 is chosen, 0 owned and 2 locked, in every tab.
TEST_F(ShopTest, CellsLookChosenOwnedOrLockedByTheirOwnState) {
  PopupShop* shop = Play();
  ASSERT_TRUE(shop);
  GameManager::listHandActive = {HandType::Normal, HandType::Hulk};
  GameManager::handType = HandType::Hulk;
  GameManager::listHatActive = {Hat(0), Hat(4)};
  GameManager::hatType = Hat(4);
  GameManager::listArmsActive = {ArmsType::Normal, ArmsType::Arms4};
  GameManager::armsType = ArmsType::Arms4;
  GameManager::listThemeActive = {ThemeType::None, ThemeType::SnowMountain};
  GameManager::themeType = ThemeType::SnowMountain;
  shop->OnOpen();
  Seconds(kOpened);
  ASSERT_EQ(shop->listItemHands.size(), static_cast<size_t>(kHandTypeCount));
  ASSERT_EQ(shop->listItemHats.size(), static_cast<size_t>(kHatTypeCount));
  ASSERT_EQ(shop->listItemArms.size(), static_cast<size_t>(kArmsTypeCount));
  ASSERT_EQ(shop->listItemThemes.size(), static_cast<size_t>(kThemeTypeCount));
  struct Case {
    const char* tab;
    const ShopCell* cell;
    Look look;
  };
  const Case cases[] = {
      {"hand 4", shop->listItemHands[4].get(), kChosen},   {"hand 0", shop->listItemHands[0].get(), kOwned},
      {"hand 2", shop->listItemHands[2].get(), kLocked},   {"hat 4", shop->listItemHats[4].get(), kChosen},
      {"hat 0", shop->listItemHats[0].get(), kOwned},      {"hat 30", shop->listItemHats[30].get(), kLocked},
      {"arms 4", shop->listItemArms[4].get(), kChosen},    {"arms 0", shop->listItemArms[0].get(), kOwned},
      {"arms 2", shop->listItemArms[2].get(), kLocked},    {"theme 4", shop->listItemThemes[4].get(), kChosen},
      {"theme 0", shop->listItemThemes[0].get(), kOwned},  {"theme 2", shop->listItemThemes[2].get(), kLocked},
  };
  for (const auto& c : cases) ExpectLook(c.cell, c.look, c.tab);
  // Each cell stands for its own place in the list and shows that skin's picture or colour.
  EXPECT_EQ(shop->listItemHands[9]->handType, HandType::Black_Panther);
  EXPECT_EQ(shop->listItemHands[9]->image->sprite, "Shops/ItemHands/Black_Panther");
  EXPECT_EQ(shop->listItemHats[17]->image->sprite, "Shops/ItemHats/17");
  EXPECT_EQ(shop->listItemThemes[3]->image->sprite, "Shops/ItemThemes/Mountain");
  engine::Color blue = shop->listItemArms[5]->image->color;
  EXPECT_NEAR(blue.r, 67 / 255.0, 1e-4);
  EXPECT_NEAR(blue.b, 202 / 255.0, 1e-4);
}

// A tap on an owned hand chooses it at once: stored, drawn on the character, the tick moves.
TEST_F(ShopTest, TappingAnOwnedHandChoosesItAndTheCharacterWearsIt) {
  PopupShop* shop = Play();
  ASSERT_TRUE(shop);
  GameManager::listHandActive = {HandType::Normal, HandType::Batman};
  shop->OnOpen();
  Seconds(kOpened);
  trace.clear();
  Tap("hand/Hand_2");
  EXPECT_EQ(GameManager::handType, HandType::Batman);
  EXPECT_EQ(LocalStore::GetHandType(), HandType::Batman);
  EXPECT_TRUE(Traced("\"sound\"", "sfx_SELLECT_ITEM_SHOP"));
  EXPECT_FALSE(Traced("\"kind\":\"rewarded\""));  // owned: no video
  EXPECT_FALSE(Traced("LS_HandType_Active"));      // nothing new to own
  auto* player = GameController::Get()->level->player.get();
  ASSERT_TRUE(player && player->leftHand && player->leftHand->render);
  EXPECT_NE(player->leftHand->render->picture.find("Batman"), std::string::npos) << player->leftHand->render->picture;
  ExpectLook(shop->listItemHands[2].get(), kChosen, "the new hand");
  ExpectLook(shop->listItemHands[0].get(), kOwned, "the old hand");
}

// A theme re-tints the panel and every tab mark at once and repaints the play field behind.
TEST_F(ShopTest, ChoosingAThemeTintsTheShopAndRepaintsThePlayField) {
  PopupShop* shop = Open();
  ASSERT_TRUE(shop);
  GameManager::listThemeActive = {ThemeType::None, ThemeType::Jungle};
  Tap("PopupShop/tabTheme");
  Tap("theme/Theme_2");
  EXPECT_EQ(GameManager::themeType, ThemeType::Jungle);
  const engine::Color want = GameManager::Instance()->GetBackgroundColor(ThemeType::Jungle);
  for (auto* img : {shop->background.get(), shop->checkmaskHand.get(), shop->checkmaskHat.get(),
                    shop->checkmaskTheme.get(), shop->checkmaskArms.get()}) {
    ASSERT_TRUE(img);
    EXPECT_FLOAT_EQ(img->color.g, want.g) << img->gameObject()->name();
    EXPECT_FLOAT_EQ(img->color.b, want.b) << img->gameObject()->name();
  }
  auto* backdrop = Unique("Background")->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(backdrop->picture, "Themes/Jungle");
}

// A locked hat is owned and worn only when the video is watched to the end; declined, nothing
// changes and the badge stays.
class ShopUnlock : public ShopTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShopUnlock, ALockedHatIsUnlockedOnlyByAWatchedVideo) {
  const bool reward = std::string(GetParam()) == "reward";
  PopupShop* shop = Open(GetParam());
  ASSERT_TRUE(shop);
  Tap("PopupShop/tabHat");
  trace.clear();
  Tap("hat/Hat_5");
  Seconds(3);  // the video plays on real time while the game is stopped
  EXPECT_EQ(CountTraced("\"kind\":\"rewarded\",\"what\":\"request\""), 1);
  const bool owned = GameManager::listHatActive.size() == 2 && GameManager::listHatActive[1] == Hat(5);
  EXPECT_EQ(owned, reward);
  EXPECT_EQ(GameManager::hatType, reward ? Hat(5) : Hat(0));
  EXPECT_EQ(Traced("\"key\":\"LS_HatType_Active\",\"value\":\"0-5\""), reward);
  ExpectLook(shop->listItemHats[5].get(), reward ? kChosen : kLocked, GetParam());
  EXPECT_EQ(shop->gameObject()->activeSelf(), true);
  EXPECT_EQ(world().timeScale(), 0);  // still the shop's pause
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopUnlock, ::testing::Values("reward", "decline"));

// The tabs form one group: each shows its own page and hides the other three.
TEST_F(ShopTest, EachTabShowsOnlyItsPage) {
  PopupShop* shop = Open();
  ASSERT_TRUE(shop);
  struct Case {
    const char* tab;
    engine::GameObject* page;
  };
  const Case cases[] = {{"PopupShop/tabHat", shop->hat.get()},   {"PopupShop/tabArms", shop->arms.get()},
                        {"PopupShop/tabTheme", shop->theme.get()}, {"PopupShop/tabHand", shop->hand.get()},
                        {"PopupShop/tabTheme", shop->theme.get()}};
  for (const auto& c : cases) {
    Tap(c.tab);
    for (auto* page : {shop->hand.get(), shop->hat.get(), shop->arms.get(), shop->theme.get()})
      EXPECT_EQ(page->activeSelf(), page == c.page) << c.tab << ": " << page->name();
  }
  // Closed and opened again, the shop shows the tab it was left on.
  shop->OnExit();
  shop->OnOpen();
  Seconds(kOpened);
  EXPECT_TRUE(shop->theme->activeSelf());
  EXPECT_TRUE(shop->ToggleTheme->isOn);
  EXPECT_FALSE(shop->toggleHand->isOn);
}

// Opening stops game time and locks the board at once; the shop shows when the flash is white.
// Back during the flash only lets the board go (and the back key does not leave play); once open,
// back closes it and game time runs again.
TEST_F(ShopTest, BackDuringTheOpeningFlashIsIgnoredUntilTheShopIsUp) {
  PopupShop* shop = Play();
  ASSERT_TRUE(shop);
  auto* key = world().CreateGameObject("BackKey")->AddComponent<BackKey>();
  const double levelTime = world().time().time;
  GameController::Get()->OnShop();
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_TRUE(BoardLocked());
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  Frames(3);
  key->Back();
  EXPECT_FALSE(BoardLocked());
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
  EXPECT_FALSE(shop->allowClickClose);
  Seconds(kOpened);
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(shop->allowClickClose);
  EXPECT_TRUE(BoardLocked());  // up again over the board
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_DOUBLE_EQ(world().time().time, levelTime);  // the level stood still
  EXPECT_EQ(CountTraced("\"ev\":\"popup\"", "\"open\":true"), 1);
  key->Back();
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_FALSE(BoardLocked());
  EXPECT_TRUE(Traced("\"ev\":\"popup\"", "\"open\":false"));
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
  Frames(2);
  EXPECT_GT(world().time().time, levelTime);
}

// The close button works on the unscaled clock; closing asks for an interstitial from level 3 on.
TEST_F(ShopTest, ClosingRequestsAnInterstitialFromLevelThreeOn) {
  PopupShop* shop = Open();
  ASSERT_TRUE(shop);
  for (int level : {2, 3}) {
    if (!shop->gameObject()->activeSelf()) {
      shop->OnOpen();
      Seconds(kOpened);
    }
    GameManager::CurrentLevel = level;
    trace.clear();
    Tap("PopupShop/btnClose");
    Seconds(0.3);  // the button pops on real time first
    EXPECT_FALSE(shop->gameObject()->activeSelf()) << level;
    EXPECT_EQ(world().timeScale(), 1) << level;
    EXPECT_EQ(Traced("\"kind\":\"interstitial\",\"what\":\"request\""), level >= 3) << level;
  }
}

// The HUD's shop button opens it only while the level plays; a second request while it opens is
// the same opening.
TEST_F(ShopTest, TheHudButtonOpensTheShopOnce) {
  PopupShop* shop = Play();
  ASSERT_TRUE(shop);
  Tap("Hud/buttonShop");
  GameController::Get()->OnShop();
  Seconds(0.6);
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_EQ(CountTraced("\"ev\":\"popup\"", "PopupShop"), 1);
  EXPECT_FALSE(Traced("shop requested"));
}

}  // namespace
}  // namespace screens_test

namespace {

using level_run::json;
namespace fs = std::filesystem;

class ShopRun : public level_run::LevelRunTest {};

// From play under rewarded videos: the HUD's shop button, the hat tab, a locked hat, the close
// button. The hat is owned and worn after the run, and the trace shows the shop open and close.
TEST_F(ShopRun, AHatUnlockedFromPlayIsOwnedAndWorn) {
  const double play = LoadLine()["rt"].get<double>();
  app::Options o = Base(1);
  o.ads = "reward";
  o.seconds = play + 9;
  auto lines = level_run::Parse(RunText(o, json::array({
      {{"at", play + 0.5}, {"do", "click"}, {"target", "Hud/buttonShop"}},
      {{"at", play + 1.5}, {"do", "click"}, {"target", "PopupShop/tabHat"}},
      {{"at", play + 2.0}, {"do", "click"}, {"target", "hat/Hat_7"}},
      {{"at", play + 7.0}, {"do", "click"}, {"target", "PopupShop/btnClose"}},
  })));
  bool opened = false, closed = false, rewarded = false, paused = false;
  double scale = -1;
  std::string owned, worn;
  for (const auto& l : lines) {
    if (l["ev"] == "popup" && l["name"] == "PopupShop") (l["open"].get<bool>() ? opened : closed) = true;
    if (l["ev"] == "ad" && l["kind"] == "rewarded" && l["what"] == "reward") rewarded = true;
    if (l["ev"] == "store" && l["key"] == "LS_HatType_Active") owned = l["value"];
    if (l["ev"] == "store" && l["key"] == "LS_HatType") worn = l["value"].dump();
    if (l["ev"] == "timescale") scale = l["value"].get<double>();
    if (scale == 0 && opened) paused = true;
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(rewarded);
  EXPECT_EQ(owned, "0-7");
  EXPECT_EQ(worn, "7");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(paused);
  EXPECT_EQ(scale, 1);  // running again after the close
}

// Every tab at a phone's size and one landscape window, saved as lr_screen_shop_<tab>_<size>.png
// in the temp folder to be looked at.
TEST_F(ShopRun, ScreenshotsOfEveryTab) {
  const double play = LoadLine()["rt"].get<double>();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
    for (const char* tab : {"tabHand", "tabHat", "tabArms", "tabTheme"}) {
      app::Options o = Base(1);
      o.width = w;
      o.height = h;
      const std::string name = std::string("lr_screen_shop_") + tab + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      const std::string file = (fs::temp_directory_path() / name).string();
      o.screenshots.push_back({file, play + 2.0});
      o.seconds = play + 2.1;
      RunText(o, json::array({{{"at", play + 0.5}, {"do", "click"}, {"target", "Hud/buttonShop"}},
                              {{"at", play + 1.5}, {"do", "click"}, {"target", std::string("PopupShop/") + tab}}}));
      ASSERT_TRUE(fs::exists(file)) << name;
      EXPECT_GT(fs::file_size(file), 20000u) << name;
    }
  }
}

}  // namespace
