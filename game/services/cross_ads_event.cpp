/*
 * Passes a screen's show and hide requests on to the bridge, and does nothing when there is no
 * bridge.
 */
#include "game/services/cross_ads_event.h"

#include "engine/ui/rect_transform.h"
#include "game/services/bridge.h"

void CrossAdsEvent::ShowCrossAds() {
  if (Bridge* bridge = Bridge::Instance()) bridge->ShowCrossAds(container.get(), sacle, 0.5f);
}

void CrossAdsEvent::HideCrossAds() {
  if (Bridge* bridge = Bridge::Instance()) bridge->HideCrossAds(container.get());
}
