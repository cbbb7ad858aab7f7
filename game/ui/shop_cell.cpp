/*
 * Turns a tap on a shop cell into a choice and draws the cell's state, with IsChosen, IsOwned and
 * Choose supplied by the subclass.
 */
#include "game/ui/shop_cell.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/support/sound_manager.h"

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
  if (auto* bridge = Bridge::Instance()) {
    // The cell may be gone when the video ends, so the callback checks its handle.
    bridge->ShowRewardedAd([self] {
      if (self) self->Choose();
    });
  }
}

void ShopCell::ShowLook() {
  bool chosen = IsChosen();
  // Being chosen implies owned, which keeps the badge and locked frame off the chosen skin.
  bool owned = chosen || IsOwned();
  if (auto* t = tick.get()) t->SetActive(chosen);
  if (auto* a = ads.get()) a->SetActive(!owned);
  if (auto* b = button.get()) b->SetInteractable(!chosen);
  if (auto* frame = background.get()) frame->sprite = owned ? spUnlock : spLock;
}
