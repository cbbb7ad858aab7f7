/*
 * Decides when an advert may be shown and keeps the next one loading, using whichever AdProvider
 * the world holds. The network's reports, and the show requests other than the app-open one,
 * become lambdas on ExecuteOnMainThread that run when Update drains it. Awake has to register the
 * object before Start hooks it up as the provider's listener; OnAdsInitialized then asks for the
 * first loads, and closes, failures and due retries ask for later ones. Two game-time stamps,
 * lastTimeShowAd and lastTimeShowFullScreenAd, carry the pacing from one request to the next.
 */
#include "game/services/ads_manager.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/services/bridge.h"
#include "game/services/service_settings.h"

using game::AdKind;

namespace {

// Game time is a sum of frame steps; an interval that ends "at t + 30" must not miss by a rounding.
constexpr double kTimeSlack = 1e-4;

}  // namespace

game::AdProvider* AdsManager::provider() const { return world().Get<game::AdProvider>(); }
double AdsManager::Now() const { return world().time().time; }
// Used for the app-open expiry, which has to run on while game time stands still.
double AdsManager::RealNow() const { return world().time().unscaledTime; }

void AdsManager::Trace(AdKind kind, const char* what) const {
  engine::TraceLine(world().trace(), "ad").Str("kind", game::AdKindName(kind)).Str("what", what);
}

// A duplicate leaves with registered_ false, which turns its Start and Update into no-ops until it
// is gone.
void AdsManager::Awake() {
  registered_ = RegisterOrDestroy();
  if (!registered_) return;
  // Starting from now rather than 0 makes the first interval a full one: created at 100 with
  // adDuration 30, a request at 120 is dropped (20 < 30) and one at 130 passes.
  lastTimeShowAd = Now();
  lastTimeShowFullScreenAd = Now();
}

void AdsManager::Start() {
  if (registered_) InitializeAds();
}

void AdsManager::InitializeAds() {
  // Two flags are needed because listening_ is set at once, while isInitializedMediation turns
  // true only when the queued report has run.
  if (isInitializedMediation || listening_) return;
  game::AdProvider* p = provider();
  if (!p) {
    engine::log::Info("No ad network installed: no ad will fill.");
    return;
  }
  // The listener goes in before Initialize, so a report made during that very call still reaches
  // this object.
  p->SetListener(this);
  listening_ = true;
  p->Initialize();
}

// The order sets the delay of a report: one made inside Settle is handled by the DrainAll of the
// same frame, one made inside Poll waits for the next frame's.
void AdsManager::Update() {
  if (!registered_) return;
  if (listening_)
    if (game::AdProvider* p = provider()) p->Settle();
  ExecuteOnMainThread.DrainAll();
  RunDueRetries();
  if (listening_)
    if (game::AdProvider* p = provider()) p->Poll();
}

void AdsManager::OnDestroy() {
  // The provider was given a plain pointer to this object, so it must be cleared before the object
  // goes. A duplicate never listened and so does not unhook the real manager.
  if (listening_)
    if (game::AdProvider* p = provider()) p->SetListener(nullptr);
  listening_ = false;
  // The queued lambdas capture this and must not outlive it.
  ExecuteOnMainThread.Clear();
  SingletonServices<AdsManager>::OnDestroy();
}

// --- requests --------------------------------------------------------------------------------

void AdsManager::ShowInterstitialAd(bool ignoreAdDuration) {
  Trace(AdKind::Interstitial, "request");
  // The interval is judged when the request is made, readiness only when the queue runs. The slack
  // saves a request that rounding puts just short: with the last ad at 100 and a clock of
  // 129.99995, 29.99995 + 0.0001 is not below 30, so it passes; at 129.9 it is dropped.
  if (!ignoreAdDuration && Now() - lastTimeShowAd + kTimeSlack < adDuration) {
    Trace(AdKind::Interstitial, "drop");
    return;
  }
  ExecuteOnMainThread.Enqueue([this] {
    // Stamped whether or not an ad is ready. Returning to the foreground after this ad asks for an
    // app-open ad, and this stamp gets that request dropped while the interval runs.
    lastTimeShowFullScreenAd = Now();
    if (IsInterstitialAdReady()) {
      Trace(AdKind::Interstitial, "show");
      // provider() cannot be null here, since the readiness test has just checked it.
      provider()->Show(AdKind::Interstitial);
      return;
    }
    // The attempt counts as a shown ad for pacing, as a fallback network's show would.
    engine::log::Info("Interstitial ad is not ready.");
    lastTimeShowAd = Now();
    Trace(AdKind::Interstitial, "nofill");
  });
}

// Rewarded requests are not paced: there is no interval test, and so no "drop".
void AdsManager::ShowRewardedAd(std::function<void()> OnCompleted) {
  Trace(AdKind::Rewarded, "request");
  // The lambda is mutable so that it can move the callback out of its own capture.
  ExecuteOnMainThread.Enqueue([this, done = std::move(OnCompleted)]() mutable {
    lastTimeShowFullScreenAd = Now();
    bool ready = IsRewardedAdReady();
    OnRewardEarned = std::move(done);  // only the latest caller can be rewarded
    if (ready) {
      Trace(AdKind::Rewarded, "show");
      provider()->Show(AdKind::Rewarded);
      return;
    }
    engine::log::Info("Rewarded ad is not ready.");
    // A miss also pushes back the next paced interstitial, which reads the same stamp.
    lastTimeShowAd = Now();
    Trace(AdKind::Rewarded, "nofill");
  });
}

// Acts at once instead of queueing; OnAppStateChanged does its own queueing around it. An app-open
// show moves neither pacing stamp.
void AdsManager::ShowAppOpenAd(bool ignoreAdDuration) {
  Trace(AdKind::AppOpen, "request");
  if (!ignoreAdDuration && Now() - lastTimeShowFullScreenAd + kTimeSlack < adDuration) {
    Trace(AdKind::AppOpen, "drop");
    return;
  }
  if (IsAppOpenAdAvailable()) {
    engine::log::Info("Show AppOpen Ad");
    Trace(AdKind::AppOpen, "show");
    provider()->Show(AdKind::AppOpen);
    return;
  }
  engine::log::Error("AppOpen ad is not ready yet.");
  Trace(AdKind::AppOpen, "nofill");
  // This is where an expired ad, or one whose load failed, gets its next load, as no timed retry
  // exists for this kind.
  LoadAppOpenAd();
}

void AdsManager::ShowBannerAd() {
  ExecuteOnMainThread.Enqueue([this] {
    game::AdProvider* p = provider();
    // bannerView_ turns true in LoadBannerAd, so a request that runs before the network has
    // started does nothing and leaves no trace line.
    if (!bannerView_ || !p) return;
    engine::log::Info("Showing banner view.");
    Trace(AdKind::Banner, "show");
    p->Show(AdKind::Banner);
  });
}

void AdsManager::HideBannerAd() {
  ExecuteOnMainThread.Enqueue([this] {
    game::AdProvider* p = provider();
    if (!bannerView_ || !p) return;
    engine::log::Info("Hiding banner view.");
    Trace(AdKind::Banner, "close");
    p->Hide(AdKind::Banner);
  });
}

bool AdsManager::IsInterstitialAdReady() const {
  game::AdProvider* p = provider();
  return p && p->IsReady(AdKind::Interstitial);
}

bool AdsManager::IsRewardedAdReady() const {
  game::AdProvider* p = provider();
  return p && p->IsReady(AdKind::Rewarded);
}

bool AdsManager::IsAppOpenAdAvailable() const {
  game::AdProvider* p = provider();
  // Three things must agree: the load report has been handled, the network still has the ad, and
  // it has not expired. At exactly appOpenExpireTime it already counts as expired.
  return appOpenAd_ && p && p->IsReady(AdKind::AppOpen) && RealNow() < appOpenExpireTime;
}

void AdsManager::OnAppStateChanged(AppState state) {
  bool foreground = state == AppState::Foreground;
  engine::log::Info(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
  // The pacing test runs when the queue does, against the stamps of that moment.
  if (foreground) ExecuteOnMainThread.Enqueue([this] { ShowAppOpenAd(false); });
}

// --- loading ---------------------------------------------------------------------------------

void AdsManager::LoadInterstitial() {
  game::AdProvider* p = provider();
  if (!p) return;
  engine::log::Info("Load Interstitial Ad");
  p->Load(AdKind::Interstitial);
}

void AdsManager::LoadRewarded() {
  game::AdProvider* p = provider();
  if (!p) return;
  engine::log::Info("Load Rewarded Ad");
  p->Load(AdKind::Rewarded);
}

void AdsManager::LoadAppOpenAd() {
  game::AdProvider* p = provider();
  if (!p) return;
  // Cleared before the load starts, so the ad counts as unavailable until the new load's report is
  // handled, and stays so if that load fails.
  appOpenAd_ = false;
  engine::log::Info("Loading the app open ad.");
  p->Load(AdKind::AppOpen);
}

void AdsManager::LoadBannerAd() {
  game::AdProvider* p = provider();
  if (!p) return;
  // A banner from an earlier load is hidden before its replacement is asked for.
  if (bannerView_) p->Hide(AdKind::Banner);
  bannerView_ = true;
  engine::log::Info("Loading the banner ad.");
  Trace(AdKind::Banner, "request");
  p->Load(AdKind::Banner);
}

// Callers pass the attempt number counted from 1: attempt 1 waits 1 << 1 = 2 seconds, attempt 3
// waits 8, attempt 6 and later 64. The cap also keeps the shift within an int. Only interstitial
// and rewarded kinds may be passed, since any other would land in the rewarded slot.
void AdsManager::ScheduleRetry(AdKind kind, int attempt) {
  double at = Now() + static_cast<double>(1 << std::min(6, attempt));
  (kind == AdKind::Interstitial ? interstitialRetryAt_ : rewardedRetryAt_) = at;
}

// Retries wait on the manager's own clock rather than a delayed call: a replay kills every
// delayed call, and the next ad must still load.
void AdsManager::RunDueRetries() {
  // A negative time means no retry is pending. Resetting the slot makes a retry fire once instead
  // of in every later frame.
  if (interstitialRetryAt_ >= 0 && Now() + kTimeSlack >= interstitialRetryAt_) {
    interstitialRetryAt_ = -1;
    LoadInterstitial();
  }
  if (rewardedRetryAt_ >= 0 && Now() + kTimeSlack >= rewardedRetryAt_) {
    rewardedRetryAt_ = -1;
    LoadRewarded();
  }
}

// --- network reports -------------------------------------------------------------------------

void AdsManager::OnAdsInitialized() {
  ExecuteOnMainThread.Enqueue([this] {
    engine::log::Info("Ads initialized.");
    LoadInterstitial();
    LoadRewarded();
    // From here Bridge::IsAdsReady answers true: loads have been asked for, though none need have
    // filled.
    isInitializedMediation = true;
    LoadAppOpenAd();
    LoadBannerAd();
    isInitializedDisplayAds = true;
  });
}

void AdsManager::OnAdLoaded(AdKind kind) {
  ExecuteOnMainThread.Enqueue([this, kind] {
    switch (kind) {
      case AdKind::Interstitial:
        engine::log::Info("OnInterstitialAdLoaded");
        retryInterstitialAttempt = 0;
        break;
      case AdKind::Rewarded:
        engine::log::Info("OnRewardedAdLoaded");
        retryRewardedAttempt = 0;
        break;
      case AdKind::AppOpen:
        engine::log::Info("App Open ad loaded. Please background the app and return.");
        appOpenAd_ = true;
        // Counted from the moment the report is handled: at real second 1000 the limit becomes
        // 1000 + 14400 = 15400.
        appOpenExpireTime = RealNow() + APPOPEN_TIMEOUT;
        break;
      case AdKind::Banner:
        engine::log::Info("Banner ad loaded.");
        Trace(AdKind::Banner, "show");
        break;
    }
  });
}

void AdsManager::OnAdLoadFailed(AdKind kind, const std::string& error) {
  // The error text is captured by value, because the caller's string may be gone when the queue
  // runs.
  ExecuteOnMainThread.Enqueue([this, kind, error] {
    switch (kind) {
      case AdKind::Interstitial:
        engine::log::Info("OnInterstitialAdLoadFailed: " + error);
        ScheduleRetry(kind, ++retryInterstitialAttempt);
        break;
      case AdKind::Rewarded:
        engine::log::Info("OnRewardedAdLoadFailed: " + error);
        ScheduleRetry(kind, ++retryRewardedAttempt);
        break;
      case AdKind::AppOpen:
        // Not retried until the next show request.
        engine::log::Info("App open ad failed to load with error: " + error);
        break;
      case AdKind::Banner:
        engine::log::Info("Banner ad failed to load with error: " + error);
        Trace(AdKind::Banner, "nofill");
        break;
    }
  });
}

// The replacement load starts at once, without the growing delay of a failed load, and
// lastTimeShowAd stays as it was. A banner is only traced.
void AdsManager::OnAdShowFailed(AdKind kind, const std::string& error) {
  ExecuteOnMainThread.Enqueue([this, kind, error] {
    engine::log::Info(std::string(game::AdKindName(kind)) + " ad failed to show: " + error);
    Trace(kind, "nofill");
    if (kind == AdKind::Interstitial) LoadInterstitial();
    if (kind == AdKind::Rewarded) LoadRewarded();
    if (kind == AdKind::AppOpen) LoadAppOpenAd();
  });
}

void AdsManager::OnAdClosed(AdKind kind) {
  ExecuteOnMainThread.Enqueue([this, kind] {
    Trace(kind, "close");
    switch (kind) {
      case AdKind::Interstitial:
        // The interval runs from the close, so time spent watching the ad does not count towards
        // it.
        lastTimeShowAd = Now();
        LoadInterstitial();
        break;
      case AdKind::Rewarded:
        lastTimeShowAd = Now();
        LoadRewarded();
        break;
      case AdKind::AppOpen:
        LoadAppOpenAd();
        break;
      case AdKind::Banner:
        break;
    }
  });
}

void AdsManager::OnUserEarnedReward() {
  ExecuteOnMainThread.Enqueue([this] {
    engine::log::Info("Rewarded ad received reward");
    Trace(AdKind::Rewarded, "reward");
    // Taken out first: the callback may start the next rewarded request.
    std::function<void()> reward = std::move(OnRewardEarned);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; a second
    // reward report without a new request then pays out nothing.
    OnRewardEarned = nullptr;
    if (reward) reward();
  });
}

void AdsManager::OnAdRevenuePaid(AdKind kind, const game::AdRevenue& revenue) {
  if (kind == AdKind::Banner || kind == AdKind::AppOpen) {
    // The display network's revenue goes to attribution, which the shipped build logs.
    ExecuteOnMainThread.Enqueue([kind, revenue] {
      std::ostringstream line;
      line << (kind == AdKind::Banner ? "Track Banner Ad Revenue: " : "Track App Open Ad Revenue: ")
           << static_cast<float>(revenue.value) << " - " << revenue.network;
      engine::log::Info(line.str());
    });
    return;
  }
  ExecuteOnMainThread.Enqueue([revenue] {
    Bridge* bridge = Bridge::Instance();
    // Bridge::Instance gives null once the application is quitting, and the event is then dropped.
    if (!bridge) return;
    // The bridge queues the event again until analytics is ready, so early impressions are kept.
    bridge->SendEventToAnalytics("ad_impression", {{"ad_platform", std::string(game::settings::kAdPlatformName)},
                                                   {"ad_source", revenue.network},
                                                   {"ad_unit_name", revenue.adUnit},
                                                   {"ad_format", revenue.format},
                                                   {"value", revenue.value},
                                                   {"currency", std::string("USD")}});
  });
}
