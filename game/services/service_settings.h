// Values the build fixes for the outside services: the links the game opens and the platform name
// its ad-revenue events carry.
#pragma once

namespace game::settings {

inline constexpr const char* kStorePageUrl = "market://details?id=com.longreach.game";
inline constexpr const char* kPrivacyPolicyUrl = "https://longreach.example/privacy";
inline constexpr const char* kTermsOfServiceUrl = "https://longreach.example/terms";
inline constexpr const char* kAdPlatformName = "LocalAds";

}  // namespace game::settings
