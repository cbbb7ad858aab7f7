/*
 * Binds one background theme to a shop cell: the stored value selects the sprite, answers the
 * chosen and owned questions against GameManager's static state, and is what the handler receives
 * on a choice.
 */
#include "game/ui/item_theme_shop.h"

#include "engine/ui/image.h"
#include "game/state/game_manager.h"

void ItemThemeShop::SetData(ThemeType value, std::function<void(ThemeType)> selected) {
  Selected = std::move(selected);
  themeType = value;
  SetThemeType();
}

void ItemThemeShop::SetThemeType() {
  if (auto* img = image.get(); img && GameManager::Instance())
    img->sprite = GameManager::Instance()->GetSpriteItemThemeType(themeType);
  // Runs even when the image or GameManager is absent, so the look is still refreshed.
  ShowLook();
}

bool ItemThemeShop::IsChosen() const { return GameManager::themeType == themeType; }
bool ItemThemeShop::IsOwned() const { return Owns(GameManager::listThemeActive, themeType); }
void ItemThemeShop::Choose() {
  if (Selected) Selected(themeType);
}
