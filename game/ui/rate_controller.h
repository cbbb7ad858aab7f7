// When to ask for a rating: after the first win of level 5, 15 or 50, once each, never again after
// the player has rated. The prompt's state lives in two stored keys.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

class RateController : public engine::Component {
 public:
  static inline engine::Handle<RateController> Instance;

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
