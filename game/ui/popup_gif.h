// The gift at the start of a fresh level every five levels: one skin the player lacks, free for
// a rewarded video, over a paused game. With nothing left to give it does not show at all.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "game/ui/widgets.h"

namespace engine::ui {
class Image;
}

class PopupGif : public BasePopup {
 public:
  engine::Handle<BaseButton> btnLoseIt;
  engine::Handle<engine::ui::Image> imgbuy;
  bool allowClickClose = false;
  int ItemType = -1;  // 0 hand, 1 hat, -1 nothing to offer
  int ItemId = 0;
  // The button the layout gives to OnBuyItem.
  engine::Handle<BaseButton> btnBuy;

  void Awake() override;
  void OnOpen();
  void OnBuyItem();
  void OnExit();
  // Back declines, as the decline button does.
  void OnBack() override { OnExit(); }

 private:
  // Picks the offer and puts its picture up; false when there is nothing to offer.
  bool GetItem();
  // Closes once, whichever of a reward and a decline comes first.
  void Close();

  bool closing_ = false;
  uint32_t opening_ = 0;  // tells a reward for this opening from one for an earlier opening
};
