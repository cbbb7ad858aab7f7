// When to ask for a rating: after the first win of level 5, 15 or 50, once each, never again after
// the player has rated. The prompt's state lives in two stored keys.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ui/widgets.h"

namespace engine {
class TypeRegistry;
}

// The rating prompt: the rate button opens the store page at once; closing waits until the
// prompt has been up for 0.5 s after its show animation, so a tap meant for the screen below does
// not dismiss it unseen.
class RatePopup : public BasePopup {
 public:
  bool allowClickClose = false;
  // Set in the layout.
  engine::Handle<BaseButton> btnRate;
  engine::Handle<BaseButton> btnClose;

  void Awake() override;
  void OnOpen();
  void OnExit();
  void OnRateButtonClick();
  void OnBack() override { OnExit(); }
};

class RateController : public engine::Component {
 public:
  static constexpr const char* HasRateKey = "HasRateKey";
  static constexpr const char* RateLevelKey = "RateLevelKey";

  static inline engine::Handle<RateController> Instance;
  engine::Handle<RatePopup> ratePopup;

  static bool HasRate();
  static void HasRate(bool value);
  static int RateLevel();
  static void RateLevel(int value);

  void Awake() override { Instance = this; }
  void CheckRateStatus(int currentLevel);
  // After 0.5 s of game time the rating popup opens.
  void ShowRatePopup();
  void ShowRate() { ShowRatePopup(); }
};

void RegisterRateComponents(engine::TypeRegistry& types);
