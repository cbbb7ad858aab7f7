// One skin the player does not own yet, picked for a rewarded-video offer: a hand or a hat,
// whichever kinds have something left (each kind equally likely when both have), then any of the
// missing ones of that kind. The win popup, the gift popup and the in-play bubble offer skins by
// this rule.
#pragma once

namespace engine {
class Random;
}

struct SkinOffer {
  int ItemType = -1;  // 0 hand (HandType), 1 hat (HatType), -1 nothing left to offer
  int ItemId = 0;     // the HandType or HatType value

  bool IsEmpty() const { return ItemType != 0 && ItemType != 1; }
  // Selects the offered skin and adds it to the owned ones; nothing for an empty offer.
  void Grant() const;
};

SkinOffer PickSkinOffer(engine::Random& random);
