/*
 * Binds one hand skin to a shop cell. The value is stored before the redraw, which reads it to
 * fetch the sprite, and the chosen and owned answers come from GameManager's static state at each
 * call.
 */
#include "game/ui/item_hand_shop.h"

#include "engine/ui/image.h"
#include "game/state/game_manager.h"

void ItemHandShop::SetData(HandType value, std::function<void(HandType)> selected) {
  Selected = std::move(selected);
  handType = value;
  SetHandType();
}

void ItemHandShop::SetHandType() {
  if (auto* img = image.get(); img && GameManager::Instance())
    img->sprite = GameManager::Instance()->GetSpriteItemHandType(handType);
  ShowLook();
}

bool ItemHandShop::IsChosen() const { return GameManager::handType == handType; }
bool ItemHandShop::IsOwned() const { return Owns(GameManager::listHandActive, handType); }
void ItemHandShop::Choose() {
  if (Selected) Selected(handType);
}
