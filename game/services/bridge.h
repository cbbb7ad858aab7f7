// The one facade through which screens and play reach the outside services: ads (forwarded to
// AdsManager), analytics, attribution and the store and policy links. It adds lazy creation as a
// persistent singleton, the level-numbered analytics events, and a hold queue that keeps analytics
// events, in order, until the analytics service is ready.
//
//   Bridge::Instance()->ShowRewardedAd([] { GameManager::ChangeHint(1); });  // only when earned
//   Bridge::Instance()->SendEventLoadLevel(7);  // log "Load Level 07", event "LevelLoaded_07"
//
// Every frame the bridge runs all of ExecuteOnMainThread, oldest first, then the held analytics
// events, oldest first, for as long as the analytics service is ready.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/services/analytics_service.h"
#include "game/services/main_thread_queue.h"

namespace engine::ui {
class RectTransform;
}

class Bridge : public engine::Component {
 public:
  // The bridge, created (an object named "Bridge") on first use. Once the bridge has been
  // destroyed (the application is quitting) it is not made again: null, with an error line.
  static Bridge* Instance();

  game::MainThreadQueue ExecuteOnMainThread;
  game::MainThreadQueue LogEventAnalyticsOnMainThread;

  const char* TypeName() const override { return "Bridge"; }

  void ShowInterstitialAd(bool ignoreAdDuration);
  // `OnCompleted` runs on the main thread when, and only when, the viewer earned the reward.
  void ShowRewardedAd(std::function<void()> OnCompleted);
  void ShowAppOpenAd(bool ignoreAdDuration);
  void ShowBannerAd();
  void HideBannerAd();
  bool IsAdsReady();
  bool IsRewardedAdReady();
  bool IsInterstitialAdReady();
  bool IsAnalyticsReady();

  // Held until analytics is ready; then logged to the service, and the name written to the log.
  void SendEventToAnalytics(const std::string& eventName);
  void SendEventToAnalytics(const std::string& eventName, game::AnalyticsParams params);
  void SendEventToAttribution(const std::string& eventToken);
  // "Load Level 07" / "LevelLoaded_07"; "Hint Level 07" / "Hint_07".
  void SendEventLoadLevel(int lv);
  void SendEventShowHint(int lv);

  void OpenRate();
  void PrivacyPolicy();
  void TermsOfService();

  // Scales the container uniformly and removes its background image at once; the strip itself
  // comes from the cross-promotion manager.
  void ShowCrossAds(engine::ui::RectTransform* container, float scale, float delayShow);
  void HideCrossAds(engine::ui::RectTransform* container);

  // The level as event names carry it: a "0" in front of 9 and below ("07", "10", "120").
  static std::string PadLevel(int lv);
  // Tests start each case with no bridge and the quit flag clear.
  static void ResetForTests();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<Bridge> instance;
  static inline std::mutex lockObject;
  static inline bool applicationIsQuitting = false;
  bool isInstance_ = false;
};
