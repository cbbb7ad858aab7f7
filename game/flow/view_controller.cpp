/*
 * Switches between the three full-screen views and runs the start-up bar in front of them. Awake
 * hides every view, Start hands control to the loading bar if there is one, and the bar's
 * completion calls ShowGamePlay. Each Show method changes the view first, then the music, then
 * loads or clears the level. The popup methods open a popup over the current view and leave
 * viewState alone.
 */
#include "game/flow/view_controller.h"

#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/play/game_controller.h"
#include "game/services/bridge.h"
#include "game/flow/play_preload.h"
#include "game/support/registered.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/ui/list_level.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/ui/popup_shop.h"

// Sets the fields directly instead of calling Show: the state reads Main, yet all three views stay
// hidden and no view trace is written until the first Show call.
void ViewController::Awake() {
  Instance = this;
  Registered<Views>::Set(this, this);
  viewState = ViewState::Main;
  if (auto* g = gamePlay.get()) g->SetActive(false);
  if (auto* m = mainView.get()) m->SetActive(false);
  if (auto* l = listLevel.get()) l->gameObject()->SetActive(false);
}

void ViewController::OnDestroy() {
  // Only the current holder clears the handle, so destroying an older controller does not drop a
  // newer one.
  if (Instance.get() == this) Instance.reset();
  Registered<Views>::Clear(this);
}

void ViewController::Start() {
  // The callback runs seconds later, so it holds a handle and tests it in case the controller is
  // gone by then.
  engine::Handle<ViewController> self = this;
  if (auto* l = loading.get()) {
    l->Run([self] {
      if (self) self->ShowGamePlay();
    });
  } else {
    ShowGamePlay();
  }
}

// The one place that changes viewState after Awake. It switches all three views on each call, so
// exactly one of those present ends up active whatever was showing before.
void ViewController::Show(ViewState state) {
  viewState = state;
  engine::TraceLine(world().trace(), "view")
      .Str("state", state == ViewState::GamePlay ? "GamePlay" : state == ViewState::Main ? "Main" : "SelectLevel");
  if (auto* g = gamePlay.get()) g->SetActive(state == ViewState::GamePlay);
  if (auto* m = mainView.get()) m->SetActive(state == ViewState::Main);
  if (auto* l = listLevel.get()) l->gameObject()->SetActive(state == ViewState::SelectLevel);
}

void ViewController::ShowGamePlay() {
  Show(ViewState::GamePlay);
  if (auto* sm = SoundManager::Instance()) sm->PlayBackgroundSound(sm->listMusicGamePlay, true);
  if (auto* gc = GameController::Get()) gc->LoadLevel();
}

void ViewController::ShowMain() {
  // The win popup may have moved the camera; the menu's figure hangs in front of its home.
  if (auto* cam = engine::Camera::Main(world())) cam->transform().SetPosition({0, 0, -10});
  Show(ViewState::Main);
  if (auto* sm = SoundManager::Instance()) sm->PlayBackgroundSound(sm->listMusicMainMenu, true);
  if (auto* gc = GameController::Get()) gc->ClearLevel();
}

void ViewController::ShowLevel() {
  Show(ViewState::SelectLevel);
  if (auto* sm = SoundManager::Instance()) sm->PlayBackgroundSound(sm->listMusicSelectLevel, true);
  if (auto* gc = GameController::Get()) gc->ClearLevel();
  // Comes after Show, which has activated the list's object by now.
  if (auto* l = listLevel.get()) l->OnOpen(false, false);
}

void ViewController::OpenShop() {
  if (auto* shop = popupShop.get()) shop->OnOpen();
}

void ViewController::OpenRevive(std::function<void(bool)> callback) {
  if (auto* p = popupRevive.get()) {
    p->OnOpen(std::move(callback));
    return;
  }
  // A play screen without the popup cannot offer a revive: the hit stands.
  engine::log::Warning("the revive popup is missing from the play screen (PopupRevive)");
  // The caller still gets its answer, so it is not left waiting for a popup that cannot open.
  if (callback) callback(false);
}

void ViewController::OpenGift() {
  if (auto* p = popupGif.get()) {
    p->OnOpen();
  } else {
    engine::log::Warning("the gift popup is missing from the play screen (PopupGif)");
  }
}

void LoadingScreen::Start() {
  if (auto* s = slider.get()) s->fillAmount = 0;
}

void LoadingScreen::Update() {
  // Waits for a frame later than the one Run was called in: if Run happens in frame 5, the load
  // happens in frame 6. The flag is cleared before loading, so it happens once per Run.
  if (!preloadPending_ || world().time().frameCount <= runFrame_) return;
  preloadPending_ = false;
  // Behind the bar: the first level then comes up without parsing what play animates with.
  game::PreloadPlayAssets(world());
}

// Starts the bar from empty and arms the preload for a later frame. With the OutQuad curve the bar
// is 75% full after 5 of its 10 seconds.
void LoadingScreen::Run(std::function<void()> onComplete) {
  preloadPending_ = true;
  runFrame_ = world().time().frameCount;
  engine::Handle<LoadingScreen> self = this;
  if (auto* bar = slider.get()) bar->fillAmount = 0;
  // Fast at first, then slowing towards full: the bar's curve.
  engine::ui::DoFillAmount(game::Tweens(), slider.get(), 1, duration)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self, onComplete] {
        // The order matters: the ad is requested first, then onComplete brings up play, and the
        // container is hidden last so that the bar covers the screen while the level loads.
        if (auto* b = Bridge::Instance()) b->ShowAppOpenAd(true);
        if (onComplete) onComplete();
        // Tested again here because onComplete runs outside code that may have destroyed this
        // object.
        if (self && self->container) self->container->SetActive(false);
      });
}
