/*
 * Exercises the small interface pieces over a board in play: buttons, popups, banners, toasts,
 * delays and the components that fit camera and backdrop to the screen. Most checks step a virtual
 * clock of 60 frames a second and look just before and just after a moment, which also tells game
 * time from real time once the time scale changes. WidgetTest supplies the view controller and a
 * click counter, and ToastTest adds assets and component types for the tests that load content.
 * Several widgets share the board lock, so those tests watch who still holds it.
 */
#include "board_fixture.h"

#include <cstdlib>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/view_controller.h"
#include "game/support/task_util.h"
#include "game/ui/widgets.h"

namespace {

class WidgetTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* vcObject = world->CreateGameObject("ViewController");
    vc = vcObject->AddComponent<ViewController>();
    // Holding a button locks the board only in this state, so the lock tests depend on it.
    vc->viewState = ViewState::GamePlay;
  }
  template <class B>
  B* MakeButton(const char* name) {
    auto* b = world->CreateGameObject(name)->AddComponent<B>();
    // All buttons of a test feed the same counter, so a test with two buttons reads their sum.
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
  // Frame 13, just past the 12 frames of the pop. Had the second tap restarted it, the button
  // would still be scaled and no click would have arrived.
  Frames(7);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_button\""), 1);
}

// BaseButton's pop runs on real time and ButtonEffect's on game time. The select sound plays at
// the tap even while paused; only the click is held back, and it follows within 8 frames once time
// runs.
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
  // The win check and the button hold the lock for separate reasons, so letting go of the button
  // must not end the win check's hold.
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
  // The button remembers that it took a hold; deciding by the current view at release would leave
  // the board locked for good.
  vc->viewState = ViewState::SelectLevel;
  b->OnPointerUp(tap);
  EXPECT_FALSE(controller->IsLockHande);
}

// Hiding takes effect at once, so the lock is checked straight away. Destroy is carried out later,
// hence the frame before the second check.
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

// The popup closes 0.1 s into its show. The lock goes at OnClose, but the object lives on for
// 0.125 s, or 7.5 frames: still active after 7, gone after 9. A show animation left running must
// not delay that.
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

// The banner grows in on game time, waits on real time and shrinks away on game time: at half
// speed the two scalings take twice as long and the wait does not.
TEST_F(WidgetTest, NotifyGrowsWaitsAndShrinksThenHidesAndCallsBack) {
  // The totals are 2.5 s, 1.1 s and 4.5 s. Only the scalings are divided by the time scale; the
  // wait in the middle is not.
  const struct {
    const char* name;
    float time;  // < 0: the first variant (1 s each way, 0.5 s wait)
    float timeScale;
    double total;  // real seconds until it hides
  } cases[] = {
      {"first variant", -1, 1, 1 + 0.5 + 1},
      {"second variant, 0.4 s", 0.4f, 1, 0.4 + 0.3 + 0.4},
      {"first variant at half speed", -1, 0.5f, 2 + 0.5 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* banner = world->CreateGameObject("Notify");
    auto* label = world->CreateGameObject("txtMessage", banner)->AddComponent<engine::ui::Text>();
    auto* notify = banner->AddComponent<Notify>();
    notify->txtMessage = label;
    banner->SetActive(false);
    world->SetTimeScale(c.timeScale);
    int called = 0;
    if (c.time < 0) notify->Show("hello", [&called] { ++called; });
    else notify->Show("hello", c.time, [&called] { ++called; });
    EXPECT_EQ(label->text, "hello");
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0);

    // Real frames for one scaling: 60 at full speed, 24 for 0.4 s, and 120 for one second at half
    // speed.
    const int grow = static_cast<int>((c.time < 0 ? 1.0 : c.time) / c.timeScale * 60 + 0.5);
    Frames(grow / 2);
    const float half = label->transform().localScale().x;
    EXPECT_GT(half, 0.05f);
    EXPECT_LT(half, 0.99f);
    Frames(grow - grow / 2 + 2);  // grown; the wait has begun
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1);
    const int total = static_cast<int>(c.total * 60 + 0.5);
    // grow + 2 frames have run already, so this stops 4 short of the end. At half speed that is
    // 270 - 120 - 6 = 144 more, up to frame 266; the 10 after it pass the end.
    Frames(total - grow - 2 - 4);  // a few frames before the end: still shrinking
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(called, 0);
    EXPECT_GT(label->transform().localScale().x, 0);
    Frames(10);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0);
    world->SetTimeScale(1);
    // Destroyed before the next case, since its callback refers to this round's `called`.
    world->DestroyImmediate(banner);
  }
}

class ToastTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // LR_ASSETS names the asset folder; unset or empty, it falls back to "assets" relative to the
    // working directory.
    const char* a = std::getenv("LR_ASSETS");
    engine::Assets::Install(*world, {a && *a ? a : "assets"});
    game::RegisterAllComponents(world->types());
    TALIMOR::ToastUtil::useToastUtil = true;
  }
  void TearDown() override {
    // The switch is static and outlives the world, so it is turned off again for the tests that
    // follow.
    TALIMOR::ToastUtil::useToastUtil = false;
    WidgetTest::TearDown();
  }
  using Position = TALIMOR::ToastUtil::Position;
  static engine::GameObject* Toast() { return TALIMOR::ToastUtil::currentClone.get(); }
  // Accepts a null toast or a missing label and returns a marker text, so a changed layout fails
  // the comparison instead of crashing the test.
  static std::string Message(engine::GameObject* toast) {
    auto* label = toast ? toast->FindChild("Banner/Panel/Label") : nullptr;
    auto* text = label ? label->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text : "<no label>";
  }
};

TEST_F(ToastTest, ANewToastReplacesTheOneOnScreenAtOnceAndGoesAfterItsTime) {
  TALIMOR::ToastUtil::ShowMessage("first", Position::Top, 2);
  engine::GameObject* first = Toast();
  ASSERT_TRUE(first);
  EXPECT_EQ(Message(first), "first");
  // A handle turns false when its object is destroyed; the raw pointer would dangle after the next
  // ShowMessage.
  engine::Handle<engine::GameObject> firstHandle = first;
  Frames(30);
  TALIMOR::ToastUtil::ShowMessage("second", Position::Bottom, 1);
  // No frame has run since the second message, so the replacement happens inside ShowMessage.
  EXPECT_FALSE(firstHandle) << "the old toast goes at once";
  engine::Handle<engine::GameObject> second = Toast();
  ASSERT_TRUE(second);
  EXPECT_EQ(Message(second.get()), "second");
  auto* banner = second->GetChild(0)->GetComponent<engine::ui::RectTransform>();
  EXPECT_EQ(banner->anchorMin, engine::Vec2(0.5f, 0));
  EXPECT_EQ(banner->anchoredPosition, engine::Vec2(0.5f, 100));
  // Counted from the second toast: alive at 55 frames, gone at 65, around its 60. The first
  // toast's two seconds no longer matter.
  Frames(55);
  EXPECT_TRUE(second);
  Frames(10);  // 1 s after it came
  EXPECT_FALSE(second);
  EXPECT_FALSE(Toast());
}

TEST_F(ToastTest, NothingShowsUnlessTheBuildTurnsToastsOn) {
  TALIMOR::ToastUtil::useToastUtil = false;
  TALIMOR::ToastUtil::ShowMessage("hidden", Position::Center, 2);
  EXPECT_FALSE(Toast());
  EXPECT_FALSE(world->Find("ToastMessage", true));
}

// Both anchors get the same point, so the rectangle is pinned rather than stretched. The offset
// points inward: 100 down from the top edge, 100 up from the bottom, none in the middle.
TEST_F(ToastTest, SetPositionPinsTheRectangleToTheTopMiddleOrBottom) {
  const struct {
    Position position;
    float anchorY;
    float offsetY;
  } cases[] = {{Position::Top, 1, -100}, {Position::Center, 0.5f, 0}, {Position::Bottom, 0, 100}};
  auto* rect = world->CreateGameObject("rect")->AddComponent<engine::ui::RectTransform>();
  for (const auto& c : cases) {
    TALIMOR::ToastUtil::SetPosition(rect, c.position);
    EXPECT_EQ(rect->anchorMin, engine::Vec2(0.5f, c.anchorY));
    EXPECT_EQ(rect->anchorMax, engine::Vec2(0.5f, c.anchorY));
    EXPECT_EQ(rect->anchoredPosition, engine::Vec2(0.5f, c.offsetY));
  }
  TALIMOR::ToastUtil::SetPosition(nullptr, Position::Top);  // no rectangle: nothing to place
}

// Unlike BaseButton, this one takes no hold on the board even in play.
TEST_F(WidgetTest, AButtonEffectHeldInPlayLeavesTheBoardFree) {
  auto* b = MakeButton<ButtonEffect>("effect");
  b->OnPointerDown(tap);
  EXPECT_FALSE(controller->IsLockHande);
  b->OnPointerUp(tap);
  EXPECT_FALSE(controller->IsLockHande);
}

// Runs on ToastTest because the skeleton's data comes from the installed assets.
TEST_F(ToastTest, SetAnimationNamePlaysTheNamedAnimationAndAnUnknownNameKeepsTheCurrentOne) {
  auto* go = world->CreateGameObject("hurt");
  auto* skeleton = go->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonData = "Characters/HandImpact";
  auto* setter = go->AddComponent<SetAnimationName>();
  setter->skeleton = skeleton;
  setter->animationName = "tay_meo";
  setter->SetAnimationname();
  EXPECT_EQ(skeleton->CurrentAnimationName(), "tay_meo");
  setter->animationName = "no_such_animation";
  setter->SetAnimationname();
  EXPECT_EQ(skeleton->CurrentAnimationName(), "tay_meo");
  setter->skeleton = nullptr;
  setter->SetAnimationname();  // no skeleton: nothing to set
}

TEST_F(WidgetTest, DelayRunsOnGameTimeAndDiesWithItsOwner) {
  auto* owner = world->CreateGameObject("owner")->AddComponent<BasePopup>();
  auto* doomed = world->CreateGameObject("doomed")->AddComponent<BasePopup>();
  int ran = 0, orphaned = 0;
  TaskUtil::Delay(owner, [&ran] { ++ran; }, 0.5f);
  TaskUtil::Delay(doomed, [&orphaned] { ++orphaned; }, 0.5f);
  TaskUtil::Delay(owner, {}, 0.1f);  // no action: the wait just ends
  world->SetTimeScale(0);
  Frames(60);  // paused: game time stands still
  EXPECT_EQ(ran, 0);
  world->SetTimeScale(1);
  // Destroyed while its delay is still pending, so the action must never run; `orphaned` stays 0
  // past the half second.
  world->Destroy(doomed->gameObject());
  // 28 frames of game time are 0.47 s and 32 are 0.53 s, on either side of the 0.5 s delay; the 60
  // paused frames count for nothing.
  Frames(28);
  EXPECT_EQ(ran, 0);
  Frames(4);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(orphaned, 0);
}

// The result is the viewport point, 0 to 1 on each axis, minus the pivot, times the canvas size. A
// point half way to the left edge is at 0.25, so with a centred pivot x is (0.25 - 0.5) * 1080 =
// -270.
TEST_F(WidgetTest, WorldToCanvasPositionScalesTheViewportPointByTheCanvasAroundItsPivot) {
  auto* cam = engine::Camera::Main(*world);
  ASSERT_TRUE(cam);
  // Centred on the origin, so that halfW and halfH are exactly the edges of the view.
  cam->transform().SetPosition({0, 0, -10});
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  auto* canvas = world->CreateGameObject("Canvas")->AddComponent<engine::ui::RectTransform>();
  canvas->sizeDelta = {1080, 1920};
  const struct {
    engine::Vec3 world;
    engine::Vec2 pivot, want;
  } cases[] = {
      {{0, 0, 0}, {0.5f, 0.5f}, {0, 0}},
      {{halfW, halfH, 0}, {0.5f, 0.5f}, {540, 960}},
      {{-halfW / 2, -halfH, 0}, {0.5f, 0.5f}, {-270, -960}},
      {{0, 0, 0}, {0, 0}, {540, 960}},
      {{-halfW, -halfH, 0}, {1, 1}, {-1080, -1920}},
  };
  for (const auto& c : cases) {
    canvas->pivot = c.pivot;
    engine::Vec2 got = TaskUtil::WorldToCanvasPosition(canvas, cam, c.world);
    EXPECT_NEAR(got.x, c.want.x, 0.05f) << c.world.x << "," << c.world.y << " pivot " << c.pivot.x;
    EXPECT_NEAR(got.y, c.want.y, 0.05f) << c.world.x << "," << c.world.y << " pivot " << c.pivot.x;
  }
  EXPECT_EQ(TaskUtil::WorldToCanvasPosition(nullptr, cam, {1, 1, 0}), engine::Vec2(0, 0));
}

// The game camera with ScaleScreen, on a screen of `width` x `height`, under a 1080x1920 canvas.
struct FittedCamera {
  engine::Camera* cam;
  engine::ui::CanvasScaler* canvas;
  engine::RenderSystem* render;
};
FittedCamera FitCamera(engine::World& world, int width, int height) {
  // The render system is a service of the world, so repeated calls within a test reuse it and only
  // change the screen size.
  auto* render = world.Get<engine::RenderSystem>();
  if (!render) render = &world.AddService<engine::RenderSystem>(world);
  render->SetScreenSize(width, height);
  auto* canvas = world.CreateGameObject("Canvas")->AddComponent<engine::ui::CanvasScaler>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.7f;  // neither value the rule sets
  auto* cam = engine::Camera::Main(world);
  // Set anew on each call, because an earlier fit may have left the camera larger and ScaleScreen
  // takes the size it finds as the layout's.
  cam->orthographicSize = 8.9f;  // the layout's
  auto* fit = canvas->gameObject()->AddComponent<ScaleScreen>();
  fit->UICanvas = canvas;
  fit->c = cam;
  // Called by hand once both fields are assigned, and after the screen size is set, since the fit
  // is computed from all three.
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
    // Removes this case's ScaleScreen too, so that it cannot refit the camera during the next one.
    world->DestroyImmediate(f.canvas->gameObject());
  }
}

// The fit runs again when the screen changes, from the remembered 8.9. Starting from the last
// result would leave the size at 11.125 on the way back to 9:16.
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

// The scale is the farthest edge of the view from the backdrop's centre over half the backdrop's
// size, the larger of the two axes. The view is 15.8 units to each side, so 15.8 / 5.4 = 2.93;
// looking 2 aside makes it 17.8 / 5.4 = 3.3. Looking 1 up needs only 9.9 / 9.6 in height, so the
// width still decides.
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
  // The 9:16 view would need only about 0.93, but the backdrop is not shrunk below its own size.
  EXPECT_FLOAT_EQ(backdrop->transform().localScale().x, 1);
}

}  // namespace
