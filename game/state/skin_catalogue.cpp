#include "game/state/skin_catalogue.h"

std::string SkinCatalogue::GetSpriteHandTypeNormal(HandType type) { return "Shops/ItemHandsNormal/" + ToString(type); }

std::string SkinCatalogue::GetSpriteHandTypeActive(HandType type) { return "Shops/ItemHandsActive/" + ToString(type); }

std::string SkinCatalogue::GetSpriteItemHandType(HandType type) { return "Shops/ItemHands/" + ToString(type); }

engine::Color SkinCatalogue::GetArmsColor(ArmsType type) {
  auto rgb = [](int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
  switch (type) {
    case ArmsType::Arms1: return rgb(96, 96, 96);
    case ArmsType::Arms2: return rgb(133, 182, 14);
    case ArmsType::Arms3: return rgb(223, 161, 24);
    case ArmsType::Arms4: return rgb(126, 93, 56);
    case ArmsType::Arms5: return rgb(67, 133, 202);
    default: return engine::Color::Black();
  }
}
