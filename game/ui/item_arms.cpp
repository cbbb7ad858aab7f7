/*
 * Binds one arm colour to a shop cell and tints the cell's picture with it. Whether the colour is
 * chosen or owned is read from GameManager's static state at each call, so the cell keeps no copy
 * that could go stale.
 */
#include "game/ui/item_arms.h"

#include "engine/ui/image.h"
#include "game/state/game_manager.h"

void ItemArms::SetData(ArmsType value, std::function<void(ArmsType)> selected) {
  Selected = std::move(selected);
  arms = value;
  SetArmsType();
}

void ItemArms::SetArmsType() {
  // The swatch is the layout's picture in the colour the character's arms take.
  if (auto* img = image.get(); img && GameManager::Instance()) {
    img->color = GameManager::Instance()->GetArmsColor(arms);
    img->SetNativeSize();
  }
  ShowLook();
}

bool ItemArms::IsChosen() const { return GameManager::armsType == arms; }
bool ItemArms::IsOwned() const { return Owns(GameManager::listArmsActive, arms); }
void ItemArms::Choose() {
  if (Selected) Selected(arms);
}
