// The shop cell of one hand skin.
#pragma once

#include <functional>

#include "game/state/skin_types.h"
#include "game/ui/shop_cell.h"

class ItemHandShop : public ShopCell {
 public:
  HandType handType = HandType::Normal;
  std::function<void(HandType)> Selected;

  // The shop hands each cell its value and its choose handler, then the cell redraws.
  void SetData(HandType value, std::function<void(HandType)> selected);
  void SetHandType();

 protected:
  bool IsChosen() const override;
  bool IsOwned() const override;
  void Choose() override;
};
