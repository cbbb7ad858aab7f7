// A headless game World with every screen placed the way the game scene places them: the HUD,
// the win popup, the revive and gift popups, the shop, the white flash, the loading screen, the main menu,
// the level list and the rating prompt, with the level controller and the view controller pointing
// into them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/assets/prefab.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/install_audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/headless_surface.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_tree.h"
#include "game/flow/boot.h"
#include "game/support/runtime.h"
#include "tests/support/game_world_test.h"

namespace screens_test {

namespace fs = std::filesystem;

// The scene entries that place the screens, as the game scene has them.
inline const char* kScene = R"({
  "name": "Game",
  "children": [
    {"name": "Main Camera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 8.9, "backgroundColor": "#fff7eb", "main": true}]},
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Background", "position": [0, 0, 10],
     "components": [{"type": "SpriteRenderer", "picture": "Themes/None", "size": [10.8, 19.2], "sortingOrder": -100}]},
    {"name": "GameController",
     "components": [{"type": "GameController", "backgrounds": ["Background"],
       "txtCoin": "Hud/CoinPill/txtCoin", "txtLevel": "Hud/txtLevel", "txtTitle": "Hud/txtTitle",
       "buttonBack": "Hud/buttonBack", "buttonShop": "Hud/buttonShop", "btnHint": "Hud/btnHint",
       "btnSkillLingtning": "Hud/btnSkillLingtning", "buttonSkip": "Hud/buttonSkip",
       "gpUi": "Hud/gpUi",
       "pointsItem": ["Hud/gpUi/pointsItem/pointItem1", "Hud/gpUi/pointsItem/pointItem2", "Hud/gpUi/pointsItem/pointItem3"],
       "popupWin": "PopupWin", "fadeScene": "FadeCanvas/FadeScene"}]},
    {"name": "ViewController",
     "components": [{"type": "ViewController", "gamePlay": "Hud", "mainView": "mainView",
                     "listLevel": "ListLevel", "popupRevive": "PopupRevive", "popupGif": "PopupGif",
                     "loading": "Loading", "popupShop": "PopupShop"}]},
    {"prefab": "Screens/Hud"},
    {"prefab": "Screens/MainMenu"},
    {"prefab": "Screens/ListLevel"},
    {"prefab": "Screens/PopupWin"},
    {"prefab": "Screens/PopupRevive"},
    {"prefab": "Screens/PopupGif"},
    {"prefab": "Screens/PopupShop", "overrides": {"": {"PopupShop": {"fadeScene": "FadeCanvas/FadeScene"}}}},
    {"prefab": "Screens/Loading"},
    {"prefab": "Screens/FadeScene"},
    {"prefab": "Screens/RatePopup"},
    {"name": "RateController", "components": [{"type": "RateController", "ratePopup": "RatePopup"}]}
  ]
})";

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class ScreensWorld : public test_support::GameWorldTest {
 protected:
  void SetUp() override {
    dir_ = TempDir("lr_screens_");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets" / "Scenes");
    std::ofstream(dir_ / "assets" / "Scenes" / "ScreensTest.json") << kScene;
    StartWorld();
  }

  // A new World on the same data folder: the game started again on what the last run stored.
  void StartWorld() {
    engine::World& w = NewWorld(7);
    std::vector<fs::path> roots{dir_ / "assets", RepoAssets()};
    if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) roots.emplace_back(g);
    engine::Assets::Install(w, roots);
    w.AddService<engine::Preferences>(&w.trace()).Open(dir_ / "data");
    w.AddService<engine::Input>(&w.trace());
    w.AddService<engine::ui::EventSystem>(w);
    w.AddService<engine::Tweens>(w);
    w.AddService<engine::Physics2D>(w);
    engine::InstallAudio(w, engine::AudioOutput::Silent);
    std::string error;
    auto backend = engine::HeadlessSurface::Create(kWidth, kHeight, &error);
    ASSERT_TRUE(backend) << error;
    w.AddService<engine::RenderSystem>(w, std::move(backend)).SetAutoRender(false);
    game::RegisterAllComponents(w.types());
  }

  void TearDown() override {
    EndWorld();
    fs::remove_all(dir_);
  }

  static fs::path RepoAssets() {
    if (const char* a = std::getenv("LR_ASSETS"); a && *a) return a;
    return fs::current_path() / "assets";
  }

  // Builds the scene above; the errors of a broken screen end the test with their lines.
  engine::GameObject* BuildScene() {
    std::vector<std::string> errors;
    auto prefab = world().Get<engine::Assets>()->LoadPrefab("Scenes/ScreensTest", &errors);
    engine::GameObject* root = prefab ? prefab->Instantiate(world(), nullptr, &errors) : nullptr;
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_TRUE(root) << all;
    EXPECT_TRUE(errors.empty()) << all;
    return root;
  }

  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  engine::GameObject* Unique(const std::string& suffix) {
    int count = 0;
    engine::GameObject* go = world().FindBySuffix(suffix, &count);
    EXPECT_EQ(count, 1) << "'" << suffix << "' matches " << count << " active objects";
    return count == 1 ? go : nullptr;
  }

  // A finger tap at the centre of the element, held for 0.05 s like the script's click.
  void Tap(const std::string& suffix) {
    engine::GameObject* go = Unique(suffix);
    ASSERT_TRUE(go);
    auto c = engine::ui::ScreenCentre(go);
    ASSERT_TRUE(c) << suffix << " has no rectangle on screen";
    auto* input = world().Get<engine::Input>();
    input->Press(*c);
    Frames(3);
    input->Release(*c);
    Frames(1);
  }

  engine::World& world() { return *GameWorldTest::world; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

}  // namespace screens_test
