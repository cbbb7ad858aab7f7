// Each screen builds on its own and in the game scene, and every element a script taps is found
// by a unique suffix and is what a finger at its centre actually hits.
#include "screens_fixture.h"

#include "engine/ui/event_system.h"
#include "game/play/game_controller.h"
#include "game/flow/view_controller.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/ui/popup_win.h"

namespace screens_test {
namespace {

TEST_F(ScreensWorld, EveryScreenBuildsOnItsOwn) {
  // Pairs each prefab path with the name of its root object. The names are written out because
  // they do not always follow the path: FadeScene has the root FadeCanvas, and MainMenu has
  // mainView.
  const std::pair<const char*, const char*> screens[] = {
      {"Screens/Hud", "Hud"},          {"Screens/PopupWin", "PopupWin"}, {"Screens/Loading", "Loading"},
      {"Screens/FadeScene", "FadeCanvas"}, {"Screens/MainMenu", "mainView"}, {"Screens/ListLevel", "ListLevel"},
      {"Screens/LevelRow", "LevelRow"}, {"Screens/LevelCell", "LevelCell"},   {"Screens/CrossAdsCell", "CrossAdsCell"},
      {"Screens/PopupRevive", "PopupRevive"}, {"Screens/PopupGif", "PopupGif"},
  };
  for (auto [path, rootName] : screens) {
    // A fresh list for each screen, filled by both loading and instantiating, so a message names
    // the screen at fault.
    std::vector<std::string> errors;
    auto prefab = world().Get<engine::Assets>()->LoadPrefab(path, &errors);
    // A prefab that failed to load leaves root null, so the one assertion below covers both steps.
    engine::GameObject* root = prefab ? prefab->Instantiate(world(), nullptr, &errors) : nullptr;
    ASSERT_TRUE(root) << path << ": " << (errors.empty() ? "missing" : errors.front());
    // The message is put together only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << path << ": " << errors.front();
    EXPECT_EQ(root->name(), rootName);
  }
  Frames(2);  // their hooks run without a level controller or a view controller
}

// Whether a tap at the centre of target would reach it. The ray often meets a child first, such as
// the label on a button, so the search climbs from the object hit through its parents. An object
// outside target that covers it never leads there and gives false, as does a ray that hits
// nothing.
bool Hits(engine::World& w, engine::GameObject* target) {
  auto c = engine::ui::ScreenCentre(target);
  if (!c) return false;
  for (engine::GameObject* g = w.Get<engine::ui::EventSystem>()->Raycast(*c); g; g = g->parent())
    if (g == target) return true;
  return false;
}

TEST_F(ScreensWorld, ClickTargetsAreUniqueAndOnTop) {
  ASSERT_TRUE(BuildScene());
  auto* vc = ViewController::Instance.get();
  ASSERT_TRUE(vc);
  struct View {
    const char* name;
    std::function<void()> show;
    std::vector<const char*> targets;
  };
  // The steps run in order in one world, each starting from what the one before left open, so they
  // cannot be reordered freely.
  const View views[] = {
      {"play after loading", [&] { Seconds(10.2); },
       {"buttonBack", "buttonShop", "btnHint", "btnSkillLingtning", "buttonSkip", "txtCoin", "txtLevel"}},
      {"revive popup",
       [&] {
         vc->OpenRevive({});
         Seconds(3.2);  // the decline button is in
       },
       {"PopupRevive/btnRevive", "PopupRevive/btnNoThanks"}},
      {"gift popup",
       [&] {
         vc->popupRevive->OnExit();
         Seconds(0.3);
         vc->OpenGift();
         Seconds(3.2);
       },
       {"PopupGif/btnBuy", "PopupGif/btnLoseIt"}},
      {"win popup",
       [&] {
         vc->popupGif->OnExit();
         Seconds(0.3);
         GameController::Get()->popupWin->Show(0);
         Seconds(1.6);  // the buttons come in one after another
       },
       {"PopupWin/btnReplay", "PopupWin/btnLevels", "PopupWin/btnNext", "PopupWin/btnBuyItem"}},
      {"main menu",
       [&] {
         GameController::Get()->popupWin->gameObject()->SetActive(false);  // as its buttons do
         vc->ShowMain();
         Frames(2);
       }, {"MainMenu/btnPlay"}},
      {"level list", [&] { vc->ShowLevel(); Frames(2); }, {"ListLevel/btnBack", "LevelCell_1"}},
  };
  for (const auto& v : views) {
    v.show();
    for (const char* t : v.targets) {
      engine::GameObject* go = Unique(t);
      // Stops the whole test rather than this target alone, as go is used right below.
      ASSERT_TRUE(go) << v.name;
      // rfind with position 0 is a starts-with test: txtCoin matches, while a name with txt
      // further in does not. Labels still have to be found by a unique suffix.
      if (std::string(t).rfind("txt", 0) == 0) continue;  // labels are read, not tapped
      EXPECT_TRUE(Hits(world(), go)) << v.name << ": a tap at the centre of " << t << " lands elsewhere";
    }
  }
}

TEST_F(ScreensWorld, LightningButtonCarriesBothIdleAnimations) {
  ASSERT_TRUE(BuildScene());
  Seconds(10.2);
  auto* button = GameController::Get()->btnSkillLingtning.get();
  ASSERT_TRUE(button);
  // The skeleton may sit on the button itself or on an object below it.
  auto* skeleton = button->gameObject()->GetComponentInChildren<engine::SkeletonComponent>();
  ASSERT_TRUE(skeleton);
  // Both go on track 0, the second replacing the first; only whether each name can be set matters
  // here, not what ends up playing.
  for (const char* name : {"idle-1", "idle-2"})
    EXPECT_TRUE(skeleton->AnimationState().SetAnimation(0, name, true)) << name;
}

}  // namespace
}  // namespace screens_test
