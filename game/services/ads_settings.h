// The three ad-settings records, one per ad network role, loaded once from
// "AdsSettings/MediationSettings", "AdsSettings/DisplayAdSettings" and
// "AdsSettings/FallbackAdSettings" (JSON) and then cached. Besides the ids of the build, each
// record carries the figures the simulated network plays by, per format it serves:
//   "interstitial": {"fillRate": 0.9, "loadErrorRate": 0.05, "loadLatency": 1.5,
//                    "revenue": 0.012, "format": "INTER", "closeAfter": 5}
// A value of the wrong type or out of range is replaced by its default with one error line
// naming the record and the field; a missing or unreadable record gives every default.
#pragma once

#include <string>
#include <string_view>

namespace TALIMOR::AdsSettings {

// What the simulated network does with one format.
struct AdFormatFigures {
  std::string format;       // the format name revenue reports carry
  float fillRate = 1;       // 0..1, the share of loads that fill
  float loadErrorRate = 0;  // 0..1, the share of loads that fail with a network error
  float loadLatency = 1;    // 0..60 s from a load request to its report
  double revenue = 0;       // 0..100 US dollars an impression
  float closeAfter = 5;     // 0..60 s before a full-screen ad can be closed
  float duration = 0;       // 0..120 s a rewarded video runs before it rewards
};

struct MediationSettings {
  std::string version;
  std::string sdkKey;
  bool showMediationDebugger = false;
  std::string androidInterstitialAdUnitID, androidRewardedAdUnitID;
  std::string iOSInterstitialAdUnitID, iOSRewardedAdUnitID;
  std::string network = "LocalAds Mediation";  // the network name revenue reports carry
  AdFormatFigures interstitial{"INTER", 1, 0, 1, 0, 5, 0};
  AdFormatFigures rewarded{"REWARDED", 1, 0, 1, 0, 3, 15};
};

struct DisplayAdSettings {
  bool useCollapsibleBanner = false;
  std::string testDeviceId;
  std::string androidBannerAdUnitID, androidAppOpenAdUnitID;
  std::string iOSBannerAdUnitID, iOSAppOpenAdUnitID;
  std::string network = "LocalAds Display";
  AdFormatFigures banner{"BANNER", 1, 0, 1, 0, 0, 0};
  AdFormatFigures appOpen{"APP_OPEN", 1, 0, 1, 0, 3, 0};
};

// The second chance for an interstitial or rewarded video the mediation network has none of.
struct FallbackAdSettings {
  std::string androidGameID, iOSGameID;
  std::string androidInterstitialAdUnitID, androidRewardedAdUnitID;
  std::string iOSInterstitialAdUnitID, iOSRewardedAdUnitID;
  std::string network = "LocalAds Fallback";
  AdFormatFigures interstitial{"INTER", 1, 0, 1, 0, 5, 0};
  AdFormatFigures rewarded{"REWARDED", 1, 0, 1, 0, 3, 15};
};

// From a record's text; `source` names it in error lines.
MediationSettings ParseMediationSettings(std::string_view text, std::string_view source);
DisplayAdSettings ParseDisplayAdSettings(std::string_view text, std::string_view source);
FallbackAdSettings ParseFallbackAdSettings(std::string_view text, std::string_view source);

// The cached records of the game's assets (read on first use).
const MediationSettings& LoadMediationSettings();
const DisplayAdSettings& LoadDisplayAdSettings();
const FallbackAdSettings& LoadFallbackAdSettings();
void ResetForTests();

}  // namespace TALIMOR::AdsSettings
