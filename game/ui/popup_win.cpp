/*
 * Presents a won level: it shrinks the board, brings in the buttons one by one and may offer a
 * skin for a rewarded video. Show hides the buttons by scale, picks the offer and starts the
 * camera and board tweens; the board's tween then starts ButtonChain. The replay and next buttons
 * close the popup and call the handlers its owner has set, while the levels button goes through
 * Views. ItemType and ItemId carry the offer from PickOffer to OnBuyItem.
 */
#include "game/ui/popup_win.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/services/bridge.h"
#include "game/services/cross_ads_event.h"
#include "game/state/game_manager.h"
#include "game/state/skin_offer.h"
#include "game/state/views.h"
#include "game/support/runtime.h"
#include "game/ui/rate_controller.h"

void PopupWin::Awake() {
  auto wire = [this](engine::Handle<BaseButton>& b, void (PopupWin::*fn)()) {
    if (auto* btn = b.get()) btn->onClick.AddListener(this, [this, fn] { (this->*fn)(); });
  };
  wire(btnReplay, &PopupWin::OnReplay);
  wire(btnNext, &PopupWin::OnNext);
  wire(btnLevels, &PopupWin::OnSelectLevel);
  wire(btnBuyItem, &PopupWin::OnBuyItem);
}

void PopupWin::Show(int reward) {
  coinReward = reward;
  // Scaled to nothing and not deactivated, so ButtonChain can grow them in; a second Show starts
  // from zero again.
  for (auto* b : {btnReplay.get(), btnNext.get(), btnLevels.get(), btnBuyItem.get()})
    if (b) b->transform().SetLocalScale({0, 0, 0});
  gameObject()->SetActive(true);
  TracePopup(true);
  PickOffer();
  engine::Handle<PopupWin> self = this;
  engine::GameObject* level = board.get();
  if (auto* cam = engine::Camera::Main(world()); cam && level) {
    engine::Vec3 t = boardTarget;
    // All three values are taken at 0.8, the same factor as the board's scale: with a target of x
    // = 5 and the camera at z = -10, the camera moves to x = 4 and z = -8.
    engine::Vec3 to{0.8f * t.x, 0.8f * t.y, 0.8f * cam->transform().position().z};
    game::Tweens().Move(cam->gameObject(), to, 0.5f).SetUpdate(true);
  }
  if (level) {
    game::Tweens().Scale(level, {0.8f, 0.8f, 0.8f}, 0.5f).SetUpdate(true).OnComplete([self] {
      if (self) self->ButtonChain();
    });
  } else {
    // With no board there is no tween to wait for, so the buttons start at once.
    ButtonChain();
  }
  // Copied now, because the check runs a quarter of a second later and CurrentLevel may have moved
  // on by then.
  int current = GameManager::CurrentLevel;
  game::Tweens().DelayedCall(self, 0.25f, [current] {
    if (auto* rc = RateController::Instance.get()) rc->CheckRateStatus(current);
  }, true);
  if (GameManager::CurrentLevel > 2)
    if (auto* b = Bridge::Instance()) b->ShowInterstitialAd(false);
}

void PopupWin::ButtonChain() {
  auto pop = [](BaseButton* b) {
    return game::Tweens().Scale(b ? b->gameObject() : nullptr, {1, 1, 1}, 0.25f).SetUpdate(true);
  };
  engine::Handle<PopupWin> self = this;
  auto seq = game::Tweens().NewSequence();
  // Each button takes 0.25 seconds, so all three are in after 0.75. A missing one is left out and
  // leaves no gap.
  for (auto* b : {btnReplay.get(), btnLevels.get(), btnNext.get()})
    if (b) seq.Append(pop(b));
  seq.AppendCallback([self, pop] {
    if (!self) return;
    if (auto* anchor = self->crossAds.get()) anchor->ShowCrossAds();
    // PickOffer has switched this button off when there is nothing to offer, and then it is not
    // popped in.
    if (self->btnBuyItem && self->btnBuyItem->gameObject()->activeSelf()) pop(self->btnBuyItem.get());
  });
  seq.SetUpdate(true);
}

void PopupWin::PickOffer() {
  SkinOffer offer = PickSkinOffer(world().random());
  ItemType = offer.ItemType;
  ItemId = offer.ItemId;
  if (offer.IsEmpty()) {
    if (auto* b = btnBuyItem.get()) b->gameObject()->SetActive(false);
    return;
  }
  auto* gm = GameManager::Instance();
  std::string picture = ItemType == 0 ? gm->GetSpriteButtonHandType(static_cast<HandType>(ItemId))
                                      : gm->GetSpriteButtonHatType(static_cast<HatType>(ItemId));
  if (auto* img = imgbuy.get()) {
    img->sprite = picture;
    img->SetNativeSize();
  }
  if (auto* b = btnBuyItem.get()) b->gameObject()->SetActive(true);
}

void PopupWin::Close() {
  gameObject()->SetActive(false);
  TracePopup(false);
}

void PopupWin::OnReplay() {
  // The popup is hidden before the handler runs, so whatever the handler opens does not find it
  // still up.
  Close();
  if (onReplay) onReplay();
}

void PopupWin::OnNext() {
  Close();
  if (onNext) onNext();
}

void PopupWin::OnSelectLevel() {
  if (auto* views = Views::Current()) views->ShowLevel();
  Close();
}

void PopupWin::OnBack() {
  // Back stands in for the levels button, so it works just when that button could be tapped:
  // present, visible, interactable and at full size.
  BaseButton* levels = btnLevels.get();
  if (!levels || !levels->gameObject()->activeInHierarchy() || !levels->IsInteractable()) return;
  if (levels->transform().localScale().x < 1) return;  // still popping in
  OnSelectLevel();
}

void PopupWin::OnBuyItem() {
  SkinOffer offer{ItemType, ItemId};
  if (!offer.IsEmpty()) {
    engine::Handle<BaseButton> button = btnBuyItem;
    if (auto* b = Bridge::Instance()) {
      // The skin and the button are captured at the tap, so the reward matches the offer that was
      // tapped. The button goes away only when the reward arrives, so without one the offer stays
      // up.
      b->ShowRewardedAd([offer, button] {
        offer.Grant();
        if (auto* btn = button.get()) btn->gameObject()->SetActive(false);
      });
    }
  }
  if (auto* b = Bridge::Instance()) b->SendEventToAnalytics("Item_Reward_Win");
}
