#include "game/ui/shop_cell.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/support/sound_manager.h"
#include "game/ui/item_arms.h"
#include "game/ui/item_hand_shop.h"
#include "game/ui/item_hat.h"
#include "game/ui/item_theme_shop.h"

void ShopCell::Awake() {
  if (auto* b = button.get()) b->onClick.AddListener(this, [this] { OnClick(); });
}

void ShopCell::OnClick() {
  SoundManager::PlayEffect("sfx_SELLECT_ITEM_SHOP");
  if (IsOwned()) {
    Choose();
    return;
  }
  // Unlocked and chosen only when the video was watched to the end.
  engine::Handle<ShopCell> self = this;
  if (auto* bridge = Bridge::Instance()) bridge->ShowRewardedAd([self] {
      if (self) self->Choose();
    });
}

void ShopCell::ShowLook() {
  bool chosen = IsChosen();
  bool owned = chosen || IsOwned();
  if (auto* t = tick.get()) t->SetActive(chosen);
  if (auto* a = ads.get()) a->SetActive(!owned);
  if (auto* b = button.get()) b->SetInteractable(!chosen);
  if (auto* frame = background.get()) frame->sprite = owned ? spUnlock : spLock;
}

namespace {
template <class Cell>
void CellFields(engine::TypeRegistry& types, const char* name) {
  types.Register<Cell>(name)
      .Field("image", &ShopCell::image)
      .Field("background", &ShopCell::background)
      .Field("button", &ShopCell::button)
      .Field("tick", &ShopCell::tick)
      .Field("ads", &ShopCell::ads)
      .Field("spLock", &ShopCell::spLock)
      .Field("spUnlock", &ShopCell::spUnlock);
}
}  // namespace

void RegisterShopCellFields(engine::TypeRegistry& types) {
  CellFields<ItemHandShop>(types, "ItemHandShop");
  CellFields<ItemHat>(types, "ItemHat");
  CellFields<ItemArms>(types, "ItemArms");
  CellFields<ItemThemeShop>(types, "ItemThemeShop");
}
