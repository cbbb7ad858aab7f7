/*
 * Runs one gift offer from the pick to the reward or the refusal. OnOpen picks a skin and shows
 * the popup, and paused_offer then stops the game and later sets allowClickClose, which OnExit
 * needs. Both ways out meet in Close, where closing_ lets just the first one through. The opening
 * number ties late callbacks to the opening that started them.
 */
#include "game/ui/popup_gif.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/state/game_manager.h"
#include "game/state/skin_offer.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/ui/paused_offer.h"

void PopupGif::Awake() {
  if (auto* b = btnBuy.get()) b->onClick.AddListener(this, [this] { OnBuyItem(); });
  if (auto* b = btnLoseIt.get()) b->onClick.AddListener(this, [this] { OnExit(); });
}

void PopupGif::OnOpen() {
  paused_offer::HideDecline(btnLoseIt.get());
  allowClickClose = false;
  // Nothing left to give: no popup, no pause, and no gift sound for a gift that never shows.
  if (!GetItem()) return;
  SoundManager::PlayEffect("sfx_ GIFT POPUP");
  closing_ = false;
  // The show callback and the reward each compare their copy of this number, so one left from an
  // earlier opening cannot pause or close this one.
  ++opening_;
  engine::Handle<PopupGif> self = this;
  uint32_t opening = opening_;
  paused_offer::GrowWithPanel(btnBuy.get());
  Show([self, opening] {
    if (!self || self->closing_ || self->opening_ != opening) return;
    paused_offer::Begin(self.get(), self->btnLoseIt, [self] {
      if (self) self->allowClickClose = true;
    });
  });
}

bool PopupGif::GetItem() {
  SkinOffer offer = PickSkinOffer(world().random());
  ItemType = offer.ItemType;
  ItemId = offer.ItemId;
  if (offer.IsEmpty()) return false;
  auto* gm = GameManager::Instance();
  if (auto* img = imgbuy.get(); img && gm) {
    img->sprite = ItemType == 0 ? gm->GetSpriteGifHandType(static_cast<HandType>(ItemId))
                                : gm->GetSpriteItemHatType(static_cast<HatType>(ItemId));
  }
  return true;
}

void PopupGif::OnBuyItem() {
  world().SetTimeScale(1);
  SoundManager::PlayEffect("sfx_GET_IT_REWARD");
  SkinOffer offer{ItemType, ItemId};
  if (!offer.IsEmpty()) {
    engine::Handle<PopupGif> self = this;
    uint32_t opening = opening_;
    if (auto* b = Bridge::Instance()) {
      // The offer is captured by value, so the reward grants the skin that was on show at the tap,
      // even if a later opening has picked another.
      b->ShowRewardedAd([self, offer, opening] {
        offer.Grant();  // the skin was earned even if the popup has gone meanwhile
        if (self && self->opening_ == opening) self->Close();
      });
    }
  }
  // Sent on the tap, whether or not a reward follows.
  if (auto* b = Bridge::Instance()) b->SendEventToAnalytics("Item_Reward_Popup");
}

void PopupGif::OnExit() {
  if (!allowClickClose) return;
  world().SetTimeScale(1);
  allowClickClose = false;
  Close();
}

void PopupGif::Close() {
  if (closing_ || !gameObject()->activeSelf()) return;
  closing_ = true;
  OnClose();
}
