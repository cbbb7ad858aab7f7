/*
 * On start, calls ShowCrossAds on the cell's anchor if there is one.
 */
#include "game/ui/cross_ads_cell_view.h"

#include "game/services/cross_ads_event.h"

void CrossAdsCellView::Start() {
  if (auto* anchor = crossAds.get()) anchor->ShowCrossAds();
}
