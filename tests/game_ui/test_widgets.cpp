#include "board_fixture.h"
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

}  // namespace
