/*
 * Binds one hat to a shop cell, with its picture fetched from GameManager and its chosen and owned
 * state read there at each call.
 */
#include "game/ui/item_hat.h"

#include "engine/ui/image.h"
#include "game/state/game_manager.h"

void ItemHat::SetData(HatType value, std::function<void(HatType)> selected) {
  Selected = std::move(selected);
  hatType = value;
  SetHatType();
}

void ItemHat::SetHatType() {
  // Hats differ in shape: each tile is drawn at its picture's own size.
  if (auto* img = image.get(); img && GameManager::Instance()) {
    img->sprite = GameManager::Instance()->GetSpriteItemHatType(hatType);
    // The size comes from the picture now set, so this has to follow the sprite change.
    img->SetNativeSize();
  }
  ShowLook();
}

bool ItemHat::IsChosen() const { return GameManager::hatType == hatType; }
bool ItemHat::IsOwned() const { return Owns(GameManager::listHatActive, hatType); }
void ItemHat::Choose() {
  if (Selected) Selected(hatType);
}
