/*
 * Decides when to ask for a rating and runs the prompt. CheckRateStatus compares the level with
 * the two values in LocalStore, ShowRatePopup opens the popup after a delay, and the popup's rate
 * button stores the flag that ends later requests from CheckRateStatus. Both buttons and Back
 * leave through OnExit, which allowClickClose holds shut until the prompt has settled.
 */
#include "game/ui/rate_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/services/bridge.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"
#include "game/support/task_util.h"

bool RateController::HasRate() { return LocalStore::GetInt(HasRateKey, 0) == 1; }
void RateController::HasRate(bool value) { LocalStore::SetInt(HasRateKey, value ? 1 : 0); }
int RateController::RateLevel() { return LocalStore::GetInt(RateLevelKey, 0); }
void RateController::RateLevel(int value) { LocalStore::SetInt(RateLevelKey, value); }

void RateController::CheckRateStatus(int currentLevel) {
  if (currentLevel != 5 && currentLevel != 15 && currentLevel != 50) return;
  // With 15 stored, levels 5 and 15 stay quiet while 50 still asks.
  if (RateLevel() >= currentLevel || HasRate()) return;
  ShowRatePopup();
  // Stored when the prompt is requested, not when it appears, so replaying the level does not ask
  // again.
  RateLevel(currentLevel);
}

void RateController::ShowRatePopup() {
  TaskUtil::Delay(this, [this] {
    if (auto* popup = ratePopup.get()) {
      popup->OnOpen();
    } else {
      engine::log::Warning("rating prompt requested, but the scene has no RatePopup");
    }
  }, 0.5f);
}

void RatePopup::Awake() {
  if (auto* b = btnRate.get()) b->onClick.AddListener(this, [this] { OnRateButtonClick(); });
  if (auto* b = btnClose.get()) b->onClick.AddListener(this, [this] { OnExit(); });
}

void RatePopup::OnOpen() {
  allowClickClose = false;
  engine::Handle<RatePopup> self = this;
  Show([self] {
    game::Tweens().DelayedCall(self, 0.5f, [self] {
      if (self) self->allowClickClose = true;
    }, true);
  });
}

void RatePopup::OnExit() {
  if (!allowClickClose) return;
  // Cleared at once, so a second tap during the close delay does not call OnClose again.
  allowClickClose = false;
  OnClose();
}

void RatePopup::OnRateButtonClick() {
  RateController::HasRate(true);
  if (auto* b = Bridge::Instance()) b->OpenRate();
  // Subject to the same guard: a very early tap opens the store page but leaves the prompt up.
  OnExit();
}

void RegisterRateComponents(engine::TypeRegistry& types) {
  types.Register<RateController>("RateController").Field("ratePopup", &RateController::ratePopup);
  types.Register<RatePopup>("RatePopup")
      .Field("container", &BasePopup::container)
      .Field("btnRate", &RatePopup::btnRate)
      .Field("btnClose", &RatePopup::btnClose);
}
