#include "board_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "game/flow/view_controller.h"
#include "game/ui/widgets.h"

namespace {

class WidgetTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* vcObject = world->CreateGameObject("ViewController");
    vc = vcObject->AddComponent<ViewController>();
    vc->viewState = ViewState::GamePlay;
  }
  template <class B>
  B* MakeButton(const char* name) {
    auto* b = world->CreateGameObject(name)->AddComponent<B>();
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }
  ViewController* vc = nullptr;
  int clicks = 0;
  engine::ui::PointerEventData tap;
};

TEST_F(WidgetTest, APopRunsTheHandlersOnceAfterPointTwoSecondsAndASecondTapIsIgnored) {
  auto* b = MakeButton<BaseButton>("btn");
  b->OnPointerClick(tap);
  Frames(6);  // 0.1 s: at the top of the pop
  EXPECT_NEAR(b->transform().localScale().x, 1.1f, 0.02f);
  b->OnPointerClick(tap);  // ignored: no second sound, no second click
  Frames(7);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_button\""), 1);
}

TEST_F(WidgetTest, ABaseButtonClicksWhileTheGameIsPausedAButtonEffectWaits) {
  auto* base = MakeButton<BaseButton>("base");
  auto* effect = MakeButton<ButtonEffect>("effect");
  world->SetTimeScale(0);
  base->OnPointerClick(tap);
  effect->OnPointerClick(tap);
  Frames(30);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Traced("\"name\":\"sfx_ui_select\""));
  world->SetTimeScale(1);
  Frames(8);
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, HoldingAButtonInPlayLocksTheBoardAndLettingGoFreesIt) {
  auto* b = MakeButton<BaseButton>("btn");
  b->OnPointerDown(tap);
  EXPECT_TRUE(controller->IsLockHande);
  b->OnPointerUp(tap);
  EXPECT_FALSE(controller->IsLockHande);
  vc->viewState = ViewState::Main;
  b->OnPointerDown(tap);
  EXPECT_FALSE(controller->IsLockHande);
}

// The board lock is the union of its reasons: each holder releases only its own.
TEST_F(WidgetTest, AButtonTappedDuringTheWinCheckLeavesTheBoardLocked) {
  auto* b = MakeButton<BaseButton>("btn");
  controller->IsLockHande.LockBoard();  // both hands on finish nodes: the win check runs
  b->OnPointerDown(tap);
  b->OnPointerUp(tap);
  EXPECT_TRUE(controller->IsLockHande);
  controller->IsLockHande.UnlockBoard();
  EXPECT_FALSE(controller->IsLockHande);
}

TEST_F(WidgetTest, APopupAndAHeldButtonEachHoldTheLockUntilTheirOwnRelease) {
  auto* popupObject = world->CreateGameObject("PopupTest");
  auto* popup = popupObject->AddComponent<BasePopup>();
  auto* b = MakeButton<BaseButton>("btn");
  popup->Show();
  b->OnPointerDown(tap);
  popup->OnClose();
  EXPECT_TRUE(controller->IsLockHande);  // the button is still held
  b->OnPointerUp(tap);
  EXPECT_FALSE(controller->IsLockHande);
  // A release that arrives after the screen changed still frees the hold it took in play.
  b->OnPointerDown(tap);
  vc->viewState = ViewState::SelectLevel;
  b->OnPointerUp(tap);
  EXPECT_FALSE(controller->IsLockHande);
}

TEST_F(WidgetTest, AButtonHiddenOrDestroyedMidPressStopsLocking) {
  auto* hidden = MakeButton<BaseButton>("hidden");
  hidden->OnPointerDown(tap);
  hidden->gameObject()->SetActive(false);  // no release will come
  EXPECT_FALSE(controller->IsLockHande);
  auto* b = MakeButton<BaseButton>("btn");
  b->OnPointerDown(tap);
  EXPECT_TRUE(controller->IsLockHande);
  world->Destroy(b->gameObject());
  Frames(1);
  EXPECT_FALSE(controller->IsLockHande);
}

TEST_F(WidgetTest, APopupClosedBeforeItsShowEndsIsStillDeactivatedOnTime) {
  auto* go = world->CreateGameObject("PopupTest");
  auto* panel = world->CreateGameObject("container", go);
  auto* p = go->AddComponent<BasePopup>();
  p->container = panel;
  go->SetActive(false);
  p->Show();
  EXPECT_TRUE(controller->IsLockHande);
  EXPECT_TRUE(go->activeSelf());
  Frames(6);
  p->OnClose();
  EXPECT_FALSE(controller->IsLockHande);
  Frames(7);  // 0.125 s later
  EXPECT_TRUE(go->activeSelf());
  Frames(2);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(Traced("\"ev\":\"popup\",\"name\":\"PopupTest\",\"open\":false"));
}

// The game camera with ScaleScreen, on a screen of `width` x `height`, under a 1080x1920 canvas.
struct FittedCamera {
  engine::Camera* cam;
  engine::ui::CanvasScaler* canvas;
  engine::RenderSystem* render;
};
FittedCamera FitCamera(engine::World& world, int width, int height) {
  auto* render = world.Get<engine::RenderSystem>();
  if (!render) render = &world.AddService<engine::RenderSystem>(world);
  render->SetScreenSize(width, height);
  auto* canvas = world.CreateGameObject("Canvas")->AddComponent<engine::ui::CanvasScaler>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.7f;  // neither value the rule sets
  auto* cam = engine::Camera::Main(world);
  cam->orthographicSize = 8.9f;  // the layout's
  auto* fit = canvas->gameObject()->AddComponent<ScaleScreen>();
  fit->UICanvas = canvas;
  fit->c = cam;
  fit->Awake();
  return {cam, canvas, render};
}

TEST_F(WidgetTest, ScaleScreenKeepsTheBoardsWidthOnNarrowScreensAndItsHeightOnWideOnes) {
  const struct {
    const char* name;
    int width, height;
    float size, match;
  } cases[] = {
      {"narrow phone 0.45", 450, 1000, 8.9f * 0.5625f / 0.45f, 0.2f},
      {"the reference 9:16", 1080, 1920, 8.9f, 1},
      {"exactly 0.5: the match stays", 500, 1000, 8.9f * 0.5625f / 0.5f, 0.7f},
      {"tablet 0.75", 768, 1024, 8.9f, 1},
      {"landscape window", 1280, 720, 8.9f, 1},
  };
  for (const auto& c : cases) {
    auto f = FitCamera(*world, c.width, c.height);
    EXPECT_NEAR(f.cam->orthographicSize, c.size, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(f.canvas->matchWidthOrHeight, c.match) << c.name;
    // Never narrower than the layout's 9:16 view: the board's ten units always fit across.
    EXPECT_GE(f.cam->orthographicSize * f.cam->aspect(), 8.9f * 0.5625f - 1e-4f) << c.name;
    world->DestroyImmediate(f.canvas->gameObject());
  }
}

TEST_F(WidgetTest, AWindowThatChangesShapeIsFittedAgainFromTheLayoutsSize) {
  auto f = FitCamera(*world, 1280, 720);
  Frames(1);
  EXPECT_FLOAT_EQ(f.cam->orthographicSize, 8.9f);
  f.render->SetScreenSize(450, 1000);
  Frames(1);
  EXPECT_NEAR(f.cam->orthographicSize, 8.9f * 0.5625f / 0.45f, 1e-4f);
  f.render->SetScreenSize(1080, 1920);
  Frames(1);
  EXPECT_FLOAT_EQ(f.cam->orthographicSize, 8.9f);  // back to the layout's, not grown from the last fit
}

TEST_F(WidgetTest, CoverCameraGrowsTheBackdropOverTheWholeViewWhereverTheCameraLooks) {
  auto f = FitCamera(*world, 1280, 720);
  auto* backdrop = world->CreateGameObject("Background");
  auto* sprite = backdrop->AddComponent<engine::SpriteRenderer>();
  sprite->picture = "Themes/None";
  sprite->size = {10.8f, 19.2f};
  backdrop->AddComponent<CoverCamera>();
  const struct {
    engine::Vec3 eye;
    float scale;
  } cases[] = {
      {{0, 0, -10}, 8.9f * 1280 / 720 / 5.4f},               // width binds: 31.6 units across
      {{2, 0, -10}, (8.9f * 1280 / 720 + 2) / 5.4f},          // looking aside: still covered
      {{0, 1, -10}, 8.9f * 1280 / 720 / 5.4f},                // a little up: width still binds
  };
  for (const auto& c : cases) {
    f.cam->transform().SetPosition(c.eye);
    Frames(1);
    EXPECT_NEAR(backdrop->transform().localScale().x, c.scale, 1e-3f);
    EXPECT_NEAR(backdrop->transform().localScale().y, c.scale, 1e-3f);
  }
  // On the reference shape it keeps the layout's size.
  f.render->SetScreenSize(1080, 1920);
  f.cam->transform().SetPosition({0, 0, -10});
  Frames(2);
  EXPECT_FLOAT_EQ(backdrop->transform().localScale().x, 1);
}

}  // namespace
