#include "game/flow/back_key.h"

#include "engine/core/game_object.h"
#include "engine/core/quit_request.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/play/game_controller.h"
#include "game/services/ad_provider.h"
#include "game/flow/view_controller.h"
#include "game/ui/list_level.h"
#include "game/ui/popup_shop.h"
#include "game/ui/widgets.h"

namespace {

bool Showing(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// The popup in front: the open one made last.
BasePopup* FrontPopup(const engine::World& world) {
  auto popups = world.FindObjectsOfType<BasePopup>();
  return popups.empty() ? nullptr : popups.back();
}

}  // namespace

void BackKey::Update() {
  auto* input = world().Get<engine::Input>();
  if (input && input->backPressed()) Back();
}

void BackKey::Back() {
  // A full-screen ad is in front of everything: the key closes it, once it can be closed.
  if (auto* ads = world().Get<game::AdProvider>(); ads && ads->CloseAd()) return;
  auto* vc = ViewController::Instance.get();
  if (!vc) return;
  if (auto* loading = vc->loading.get(); loading && Showing(loading->container.get())) return;
  // An open popup takes the key even when it is not ready to close yet; so does the shop behind
  // its opening flash, before it shows.
  if (auto* shop = vc->popupShop.get(); shop && shop->IsOpening()) {
    shop->OnBack();
    return;
  }
  if (BasePopup* popup = FrontPopup(world())) {
    popup->OnBack();
    return;
  }
  switch (vc->viewState) {
    case ViewState::GamePlay:
      if (auto* gc = GameController::Get()) gc->OnHome();
      break;
    case ViewState::SelectLevel:
      if (auto* list = vc->listLevel.get()) list->OnClickBackToMainMenu();
      break;
    case ViewState::Main:
      if (auto* quit = world().Get<engine::QuitRequest>()) quit->Request();
      break;
  }
}
