// The cross-promotion panel in the game scene with one cached game: it comes into the win popup
// after the popup's buttons and into the level list's footer when the footer is first shown.
// Both are drawn headless and saved as lr_screen_cross_ads_<place>.png in the temp folder, to be
// looked at; the checks make sure the video frame shows the poster where the anchor is.
#include "screens_fixture.h"

#include <cstdlib>

#include "engine/render/render_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/view_controller.h"
#include "game/play/game_controller.h"
#include "game/services/cross_ads_event.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/cross_ads_panel.h"
#include "game/services/device_services.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"
#include "game/ui/list_level.h"
#include "game/ui/popup_win.h"

namespace screens_test {
namespace {

class CrossAdsPlaces : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    // What an earlier run with a feed left: one entry stored, its video on disk.
    game::SetAppDataFolder(dir() / "data");
    std::ofstream(dir() / "data" / "cache12.mp4") << "video 12";
    game::Prefs().SetInt("CROSS_ADS_TOTAL", 1);
    game::Prefs().SetString(
        "CROSS_ADS_INFO0",
        R"({"id":12,"videoUrl":"https://cdn.example/12.mp4","gameUrl":"https://store.example/g12","gameName":"Rope Hero"})");
  }
  void TearDown() override {
    game::SetAppDataFolder({});
    ScreensWorld::TearDown();
  }

  // The scene past the loading bar, in play, with `biggest` reached.
  void Play(int biggest) {
    LocalStore::BiggestPlayLevel(biggest);
    LocalStore::CurrentLevel(biggest);
    // Made first, as start-up does, so the panel is ready before any screen asks for it.
    manager = CrossAdsManager::Instance();
    ASSERT_TRUE(BuildScene());
    Seconds(10.2);
    ASSERT_TRUE(manager->crossAdsPanel);
  }

  engine::GameObject* PanelParent() const { return manager->crossAdsPanel->gameObject()->parent(); }

  engine::Image Shot(const std::string& place) {
    auto* render = world().Get<engine::RenderSystem>();
    render->RenderFrame();
    render->SaveScreenshot((fs::temp_directory_path() / ("lr_screen_cross_ads_" + place + ".png")).string());
    engine::Image img;
    EXPECT_TRUE(render->ReadPixels(img));
    return img;
  }
  // The poster's sky, right of its play button, is drawn where the frame is on screen.
  void ExpectPosterDrawn(const engine::Image& img) {
    auto* frame = manager->viewFrame->GetComponent<engine::ui::RectTransform>();
    engine::Rect r = frame->ScreenRect();
    ASSERT_GT(r.width, 100) << "the frame is drawn at a readable size";
    const int x = static_cast<int>(r.x + r.width * 0.65f);
    const int y = kHeight - static_cast<int>(r.y + r.height * 0.5f);  // image rows run from the top
    engine::Rgba8 p = img.At(x, y);
    EXPECT_TRUE(p.b > 230 && p.g > 180 && p.r < 200) << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }

  CrossAdsManager* manager = nullptr;
};

TEST_F(CrossAdsPlaces, TheWinPopupTakesThePanelOnceItsButtonsAreIn) {
  Play(6);  // not a level that asks for a rating
  GameController* gc = GameController::Get();
  auto* popup = gc->popupWin.get();
  ASSERT_TRUE(popup && popup->crossAds);
  engine::GameObject* anchor = popup->crossAds->container->gameObject();
  gc->OnEndGame(true);
  // The popup opens 1 s after the win; the zoom and the three buttons take 1.25 s more.
  Seconds(2.15);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_NE(PanelParent(), anchor);
  Seconds(0.2);
  EXPECT_EQ(PanelParent(), anchor);
  EXPECT_FALSE(anchor->GetComponent<engine::ui::Image>()) << "the anchor's own picture is for the layout only";
  Seconds(1);
  EXPECT_TRUE(manager->viewFrame->activeInHierarchy());
  EXPECT_EQ(manager->textGameName->text, "Rope Hero");
  ExpectPosterDrawn(Shot("popup_win"));
}

TEST_F(CrossAdsPlaces, TheLevelListFooterTakesThePanelWhenFirstShown) {
  Play(200);
  auto* vc = ViewController::Instance.get();
  ASSERT_TRUE(vc);
  vc->ShowLevel();
  Frames(2);
  ListLevel* list = vc->listLevel.get();
  ASSERT_TRUE(list && list->scroller);
  list->scroller->JumpTo(67, 1.0f);  // the footer, below the last row
  Seconds(1);
  engine::GameObject* footer = list->scroller->CellAt(67);
  ASSERT_TRUE(footer);
  EXPECT_EQ(PanelParent(), footer->FindChild("crossAds"));
  EXPECT_TRUE(manager->viewFrame->activeInHierarchy());
  EXPECT_EQ(manager->textGameName->text, "Rope Hero");
  ExpectPosterDrawn(Shot("level_list"));
}

}  // namespace
}  // namespace screens_test
