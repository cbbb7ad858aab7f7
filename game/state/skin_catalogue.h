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
  // "Shops/ButtonHands/" + name: the hand offered in the win popup.
  static std::string GetSpriteButtonHandType(HandType type);
  // "Shops/GifHand/" + name: the hand offered in the gift popup.
  static std::string GetSpriteGifHandType(HandType type);
  // "Shops/ButtonHats/" + number / "Shops/ItemHats/" + number.
  static std::string GetSpriteButtonHatType(HatType type);
  static std::string GetSpriteItemHatType(HatType type);
  // "Shops/ItemThemes/" + name.
  static std::string GetSpriteItemThemeType(ThemeType type);
  // "Themes/" + name: the play background.
  static std::string GetTheme(ThemeType type);
  // Opaque; black for Normal and for any value outside Arms1..Arms5.
  static engine::Color GetArmsColor(ArmsType type);
  // The camera's clear colour behind a theme; the warm off-white 255, 247, 235 for None and others.
  static engine::Color GetBackgroundColor(ThemeType type);
};
