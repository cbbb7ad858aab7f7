// The level list's last entry: a strip of a row's height that holds the cross-promotion anchor.
// The panel moves into it when the cell is first shown.
#pragma once

#include "engine/core/handle.h"
#include "game/ui/list_level.h"

class CrossAdsEvent;

class CrossAdsCellView : public ListCellView {
 public:
  engine::Handle<CrossAdsEvent> crossAds;

  void Start() override;
};
