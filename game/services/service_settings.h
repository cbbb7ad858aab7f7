// Values the build fixes for the outside services: the links the game opens, the platform name
// its ad-revenue events carry and the app's package identifier (the push topic).
#pragma once

namespace game::settings {

inline constexpr const char* kStorePageUrl = "market://details?id=com.longreach.game";
inline constexpr const char* kPrivacyPolicyUrl = "https://longreach.example/privacy";
inline constexpr const char* kTermsOfServiceUrl = "https://longreach.example/terms";
inline constexpr const char* kAdPlatformName = "LocalAds";
inline constexpr const char* kAppIdentifier = "com.longreach.game";

}  // namespace game::settings
