/*
 * Ties the card's button to `OnClickCross`, read at each tap, so the action can be set or replaced
 * after Awake.
 */
#include "game/services/cross_ads_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/support/strings.h"

void CrossAdsPanel::Awake() {
  if (auto* b = button.get()) b->onClick.AddListener(this, [this] { ClickCrossAds(); });
  if (auto* tag = textTag.get()) tag->text = game::Tr("crossads.tag");
}

void CrossAdsPanel::ClickCrossAds() {
  if (OnClickCross) OnClickCross();
}
