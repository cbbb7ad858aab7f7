/*
 * Builds picture paths and colours for skins from their enum values alone, with no lookup of
 * whether the picture exists. Hand and theme paths end in the member name from ToString, while hat
 * paths end in the bare number. A new hand or theme therefore needs a picture under its exact name
 * in each folder used here.
 */
#include "game/state/skin_catalogue.h"

std::string SkinCatalogue::GetSpriteHandTypeNormal(HandType type) { return "Shops/ItemHandsNormal/" + ToString(type); }

std::string SkinCatalogue::GetSpriteHandTypeActive(HandType type) { return "Shops/ItemHandsActive/" + ToString(type); }

std::string SkinCatalogue::GetSpriteItemHandType(HandType type) { return "Shops/ItemHands/" + ToString(type); }

engine::Color SkinCatalogue::GetArmsColor(ArmsType type) {
  // Channels are given as 0 to 255 and scaled to 0 to 1, so 96 becomes about 0.376.
  auto rgb = [](float r, float g, float b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
  switch (type) {
    case ArmsType::Arms1: return rgb(96, 96, 96);
    case ArmsType::Arms2: return rgb(133, 182, 14);
    case ArmsType::Arms3: return rgb(223, 161, 24);
    case ArmsType::Arms4: return rgb(126, 93, 56);
    case ArmsType::Arms5: return rgb(67, 133, 202);
    default: return engine::Color::Black();
  }
}

std::string SkinCatalogue::GetSpriteButtonHandType(HandType type) { return "Shops/ButtonHands/" + ToString(type); }
std::string SkinCatalogue::GetSpriteGifHandType(HandType type) { return "Shops/GifHand/" + ToString(type); }
std::string SkinCatalogue::GetSpriteButtonHatType(HatType type) {
  // Uses the number, not ToString: hat 3 gives "Shops/ButtonHats/3", where ToString would end the
  // path in "Hat3".
  return "Shops/ButtonHats/" + std::to_string(static_cast<int>(type));
}
std::string SkinCatalogue::GetSpriteItemHatType(HatType type) {
  return "Shops/ItemHats/" + std::to_string(static_cast<int>(type));
}
std::string SkinCatalogue::GetSpriteItemThemeType(ThemeType type) { return "Shops/ItemThemes/" + ToString(type); }
std::string SkinCatalogue::GetTheme(ThemeType type) { return "Themes/" + ToString(type); }

engine::Color SkinCatalogue::GetBackgroundColor(ThemeType type) {
  auto c = [](int r, int g, int b) {
    return engine::Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
  };
  switch (type) {
    // A theme added to the enum takes the default colour below until it gets its own case.
    case ThemeType::City: return c(218, 245, 254);
    case ThemeType::Jungle: return c(215, 254, 245);
    case ThemeType::Mountain: return c(247, 227, 202);
    case ThemeType::SnowMountain: return c(237, 243, 254);
    case ThemeType::Park: return c(244, 239, 250);
    default: return c(255, 247, 235);
  }
}
