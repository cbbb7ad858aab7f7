// The shop cell of one background theme.
#pragma once

#include <functional>

#include "game/state/skin_types.h"
#include "game/ui/shop_cell.h"

class ItemThemeShop : public ShopCell {
 public:
  ThemeType themeType = ThemeType::None;
  std::function<void(ThemeType)> Selected;

  // The shop hands each cell its value and its choose handler, then the cell redraws.
  void SetData(ThemeType value, std::function<void(ThemeType)> selected);
  void SetThemeType();

 protected:
  bool IsChosen() const override;
  bool IsOwned() const override;
  void Choose() override;
};
