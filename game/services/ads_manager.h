// Every advertisement the game shows: interstitials, rewarded videos, the app-open ad and the
// banner, from the installed AdProvider (none installed: nothing ever fills). The rest of the game
// reaches it only through the services bridge.
//
// The game's own rules on top of the network:
// - pacing: an interstitial is dropped while less than `adDuration` game seconds have passed
//   since `lastTimeShowAd` (the last close, or the last request that found no ad); an app-open ad
//   likewise since `lastTimeShowFullScreenAd` (the last interstitial or rewarded show request).
//   Game time stands still at time scale 0, so a paused game does not run the interval down.
//   Both clocks start at creation, so the first ad comes no sooner than `adDuration` after start.
// - failed interstitial and rewarded loads are retried after 2, 4, 8, 16, 32, then every 64 game
//   seconds; a load resets the delay.
// - a loaded app-open ad may be shown for 4 hours (real time).
// - one pending reward callback: a second rewarded request replaces the first one's.
// - every network report is queued and handled in Update on the main thread; a rewarded video's
//   callback runs in the frame after its reward arrives, and never without one.
//
// Trace: `ad` {kind, what}. what = request (a show request reaches the manager; for the banner,
// its load), drop (paced out), show, nofill (nothing to show; a failed banner load), reward, close.
#pragma once

#include <functional>
#include <string>

#include "game/services/ad_provider.h"
#include "game/services/main_thread_queue.h"
#include "game/support/singleton.h"

class AdsManager : public SingletonServices<AdsManager>, private game::AdListener {
 public:
  enum class AppState { Background, Foreground };
  static constexpr double APPOPEN_TIMEOUT = 4 * 60 * 60;  // real seconds

  bool isInitializedMediation = false;
  bool isInitializedDisplayAds = false;
  float adDuration = 30;  // seconds; the remote value "adduration" replaces it
  double lastTimeShowAd = 0;
  int retryInterstitialAttempt = 0;
  int retryRewardedAttempt = 0;
  double appOpenExpireTime = 0;  // real seconds
  std::function<void()> OnRewardEarned;
  game::MainThreadQueue ExecuteOnMainThread;
  double lastTimeShowFullScreenAd = 0;

  const char* TypeName() const override { return "AdsManager"; }

  void ShowInterstitialAd(bool ignoreAdDuration);
  // `OnCompleted` runs on the main thread when, and only when, the viewer earns the reward.
  void ShowRewardedAd(std::function<void()> OnCompleted);
  void ShowAppOpenAd(bool ignoreAdDuration);
  void ShowBannerAd();
  void HideBannerAd();
  bool IsInterstitialAdReady() const;
  bool IsRewardedAdReady() const;
  bool IsAppOpenAdAvailable() const;
  // The app went to the background or came back; coming back asks for an app-open ad.
  void OnAppStateChanged(AppState state);

  void LoadInterstitial();
  void LoadRewarded();
  void LoadAppOpenAd();
  void LoadBannerAd();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  game::AdProvider* provider() const;
  double Now() const;      // game seconds
  double RealNow() const;  // real seconds
  void Trace(game::AdKind kind, const char* what) const;
  void InitializeAds();
  void ScheduleRetry(game::AdKind kind, int attempt);
  void RunDueRetries();

  // Network reports: each is only queued.
  void OnAdsInitialized() override;
  void OnAdLoaded(game::AdKind kind) override;
  void OnAdLoadFailed(game::AdKind kind, const std::string& error) override;
  void OnAdShowFailed(game::AdKind kind, const std::string& error) override;
  void OnAdClosed(game::AdKind kind) override;
  void OnUserEarnedReward() override;
  void OnAdRevenuePaid(game::AdKind kind, const game::AdRevenue& revenue) override;

  bool registered_ = false;  // false on a duplicate that is destroying itself
  bool listening_ = false;
  bool appOpenAd_ = false;   // an app-open ad is loaded
  bool bannerView_ = false;  // a banner has been created
  double interstitialRetryAt_ = -1;
  double rewardedRetryAt_ = -1;
};
