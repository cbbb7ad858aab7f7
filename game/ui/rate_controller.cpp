#include "game/ui/rate_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"

bool RateController::HasRate() { return LocalStore::GetInt("HasRateKey", 0) == 1; }
void RateController::HasRate(bool value) { LocalStore::SetInt("HasRateKey", value ? 1 : 0); }
int RateController::RateLevel() { return LocalStore::GetInt("RateLevelKey", 0); }
void RateController::RateLevel(int value) { LocalStore::SetInt("RateLevelKey", value); }

void RateController::CheckRateStatus(int currentLevel) {
  if (currentLevel != 5 && currentLevel != 15 && currentLevel != 50) return;
  if (RateLevel() >= currentLevel || HasRate()) return;
  ShowRatePopup();
  RateLevel(currentLevel);
}

void RateController::ShowRatePopup() {
  engine::Handle<RateController> self = this;
  game::Tweens().DelayedCall(self, 0.5f, [self] {
    // The rating prompt is not on screen yet: the request is logged, not traced as a popup.
    if (self) engine::log::Info("rating prompt requested (RatePopup)");
  });
}
