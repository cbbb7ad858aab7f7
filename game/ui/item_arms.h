// The shop cell of one arm colour.
#pragma once

#include <functional>

#include "game/state/skin_types.h"
#include "game/ui/shop_cell.h"

class ItemArms : public ShopCell {
 public:
  ArmsType arms = ArmsType::Normal;
  std::function<void(ArmsType)> Selected;

  // The shop hands each cell its value and its choose handler, then the cell redraws.
  void SetData(ArmsType value, std::function<void(ArmsType)> selected);
  void SetArmsType();

 protected:
  bool IsChosen() const override;
  bool IsOwned() const override;
  void Choose() override;
};
