// Where each hand skin's pictures live and the colour of each arm colour. The character reads
// them while it dresses itself; the shop shows the same pictures and colours.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "game/state/skin_types.h"

class SkinCatalogue {
 public:
  // "Shops/ItemHandsNormal/" + name: a hand holding a node.
  static std::string GetSpriteHandTypeNormal(HandType type);
  // "Shops/ItemHandsActive/" + name: a hand under the finger.
  static std::string GetSpriteHandTypeActive(HandType type);
  // "Shops/ItemHands/" + name: a hand that has let go, and the hand's shop tile.
  static std::string GetSpriteItemHandType(HandType type);
  // Opaque; black for Normal and for any value outside Arms1..Arms5.
  static engine::Color GetArmsColor(ArmsType type);
};
