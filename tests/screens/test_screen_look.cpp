// Every screen drawn headless over the play scene and saved as lr_screen_<name>.png in the temp
// folder, to be looked at; the checks make sure each picture has the screen in it.
#include "screens_fixture.h"

#include "engine/render/render_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_controller.h"
#include "game/ui/fade_scene.h"
#include "game/flow/view_controller.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/ui/popup_win.h"
#include "game/ui/rate_controller.h"

namespace screens_test {
namespace {

class ScreenLook : public ScreensWorld {
 protected:
  // Draws the world as it stands without advancing its clock, so two shots in a row differ only by
  // what the test changed between them. The read is checked with EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  engine::Image Shot(const std::string& name) {
    auto* render = world().Get<engine::RenderSystem>();
    render->RenderFrame();
    render->SaveScreenshot((fs::temp_directory_path() / ("lr_screen_" + name + ".png")).string());
    engine::Image img;
    EXPECT_TRUE(render->ReadPixels(img));
    return img;
  }
  // Rough colour match, out of 255 per channel.
  static bool Near(engine::Rgba8 p, int r, int g, int b) {
    return std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
  }
};

TEST_F(ScreenLook, LoadingBarShowsItsFill) {
  ASSERT_TRUE(BuildScene());
  Seconds(3);
  auto img = Shot("loading");
  auto* bar = ViewController::Instance->loading->slider.get();
  engine::Rect r = bar->gameObject()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  float fill = bar->fillAmount;
  // These limits keep both sample points well inside their own part of the bar: the filled one
  // lands between 10% and 40% of the width, the empty one between 60% and 90%.
  ASSERT_GT(fill, 0.2f);
  ASSERT_LT(fill, 0.8f);
  int y = kHeight - static_cast<int>(r.y + r.height * 0.5f);  // image rows run from the top
  auto filled = img.At(static_cast<int>(r.x + r.width * fill * 0.5f), y);
  // The middle of the unfilled part: with a fill of 0.3 the samples sit at 0.15 and 0.65 of the
  // width.
  auto empty = img.At(static_cast<int>(r.x + r.width * (fill + 1) * 0.5f), y);
  // The two colours cannot be mistaken for each other: their blue values, 60 and 208, are much
  // further apart than the tolerance of 40.
  EXPECT_TRUE(Near(filled, 0xFF, 0xC9, 0x3C)) << int(filled.r) << "," << int(filled.g) << "," << int(filled.b);
  EXPECT_TRUE(Near(empty, 0xFF, 0xF0, 0xD0)) << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);
}

TEST_F(ScreenLook, EachViewDrawsItsScreen) {
  ASSERT_TRUE(BuildScene());
  auto* vc = ViewController::Instance.get();
  struct View {
    const char* name;
    std::function<void()> show;
    const char* element;  // a button whose centre must show its own face, not the play scene
  };
  // The views share one world and run in this order. Several steps begin by closing the popup the
  // step before left open, so moving or removing a row means adjusting its neighbours.
  const View views[] = {
      {"hud", [&] { Seconds(10.5); }, "buttonSkip"},
      {"popup_revive", [&] { vc->OpenRevive({}); Seconds(3.2); }, "PopupRevive/btnRevive"},
      {"popup_gif",
       [&] {
         vc->popupRevive->OnExit();
         Seconds(0.3);
         vc->OpenGift();
         Seconds(3.2);
       }, "PopupGif/btnBuy"},
      {"popup_win",
       [&] {
         vc->popupGif->OnExit();
         Seconds(0.3);
         GameController::Get()->popupWin->Show(0);
         Seconds(1.7);
       }, "PopupWin/btnNext"},
      {"main_menu",
       [&] {
         GameController::Get()->popupWin->gameObject()->SetActive(false);
         vc->ShowMain();
         Frames(3);
       }, "MainMenu/btnPlay"},
      {"level_list", [&] { vc->ShowLevel(); Frames(3); }, "ListLevel/btnBack"},
      {"rate_popup",
       [&] {
         // Leaves the level list for play first, then opens the win popup so the prompt is drawn
         // on top of it.
         vc->ShowGamePlay();
         Seconds(1);
         GameController::Get()->popupWin->Show(0);
         Seconds(1.7);
         RateController::Instance->ratePopup->OnOpen();
         Seconds(1);
       }, "RatePopup/container/btnRate"},
  };
  for (const auto& v : views) {
    v.show();
    auto img = Shot(v.name);
    engine::GameObject* go = Unique(v.element);
    ASSERT_TRUE(go) << v.name;
    // The same frame without the element: most of its rectangle must change.
    go->SetActive(false);
    auto without = Shot(std::string(v.name) + "_without");
    // Switched back on at once, since later steps go on using the same world.
    go->SetActive(true);
    engine::Rect r = go->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    int changed = 0, total = 0;
    // Samples every third pixel both ways and leaves out a 2-pixel border. A 90 by 60 button at
    // the origin gives 29 by 19, or 551 samples, of which at least 276 must change.
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; y += 3)
      for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; x += 3) {
        // Parts that lie outside the picture are not counted, as At has no pixel for them.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        ++total;
        if (!(img.At(x, kHeight - 1 - y) == without.At(x, kHeight - 1 - y))) ++changed;
      }
    // An element entirely off the screen fails too: with no samples, 0 > 0 is false.
    EXPECT_GT(changed, total / 2) << v.name << ": " << v.element << " is not drawn or is covered";
  }
}

TEST_F(ScreenLook, FlashIsWhiteAtItsPeak) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.5);
  GameController::Get()->fadeScene->Fade([] {});
  // Caught in the middle: the flash is gone again within 0.5 s.
  Seconds(0.15);
  auto img = Shot("fade");
  // Two opposite corners and the centre, all of which must have every channel above 215.
  for (auto [x, y] : {std::pair{10, 10}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 10, kHeight - 10}})
    EXPECT_TRUE(Near(img.At(x, y), 0xFF, 0xFF, 0xFF)) << x << "," << y;
}

}  // namespace
}  // namespace screens_test
