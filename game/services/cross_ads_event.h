// Where a screen wants the cross-promotion panel: the screen's asset places this component with
// the rectangle the panel goes into and the panel's scale there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class RectTransform;
}

class CrossAdsEvent : public engine::Component {
 public:
  engine::Handle<engine::ui::RectTransform> container;
  float sacle = 1;

  const char* TypeName() const override { return "CrossAdsEvent"; }

  // Through the services bridge, with a delay of 0.5 s before the panel grows in.
  void ShowCrossAds();
  void HideCrossAds();
};
