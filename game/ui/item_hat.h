// The shop cell of one hat.
#pragma once

#include <functional>

#include "game/state/skin_types.h"
#include "game/ui/shop_cell.h"

class ItemHat : public ShopCell {
 public:
  HatType hatType = HatType::Normal;
  std::function<void(HatType)> Selected;

  // The shop hands each cell its value and its choose handler, then the cell redraws.
  void SetData(HatType value, std::function<void(HatType)> selected);
  void SetHatType();

 protected:
  bool IsChosen() const override;
  bool IsOwned() const override;
  void Choose() override;
};
