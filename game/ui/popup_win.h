// The screen that closes a won level: the camera zooms to the finish, the buttons come in one
// after another, and one skin the player lacks is offered for a rewarded video beside the
// cross-promotion strip.
#pragma once

#include <functional>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/ui/widgets.h"

namespace engine::ui {
class Image;
}

class CrossAdsEvent;

class PopupWin : public BasePopup {
 public:
  engine::Handle<BaseButton> btnReplay;
  engine::Handle<BaseButton> btnLevels;
  engine::Handle<BaseButton> btnNext;
  engine::Handle<BaseButton> btnBuyItem;
  engine::Handle<engine::ui::Image> imgbuy;
  engine::Handle<CrossAdsEvent> crossAds;  // where the cross-promotion panel comes in
  int ItemType = -1;  // 0 hand, 1 hat, -1 nothing to offer
  int ItemId = 0;
  int coinReward = 0;
  // Set by the level controller: what replay and next do, and the board the popup zooms onto
  // (scaled to 0.8 while the camera moves towards `boardTarget`).
  std::function<void()> onReplay;
  std::function<void()> onNext;
  engine::Handle<engine::GameObject> board;
  engine::Vec3 boardTarget;

  void Awake() override;
  using BasePopup::Show;
  void Show(int reward);
  void OnReplay();
  void OnNext();
  void OnSelectLevel();
  void OnBuyItem();
  // Back is the level-list button, once that button has popped in.
  void OnBack() override;

 private:
  void PickOffer();
  void ButtonChain();
  void Close();
};
