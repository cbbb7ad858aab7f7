/*
 * Gives the game one object for ads, analytics, attribution and links. Ad calls are passed
 * straight to AdsManager, which does its own queueing, while analytics and attribution events wait
 * in two queues here that Update drains. Instance finds or creates the object on demand, and Awake
 * registers it. Once the registered object is destroyed, Instance returns null until
 * ResetForTests.
 */
#include "game/services/bridge.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/ads_manager.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/link_opener.h"
#include "game/services/local_stand_ins.h"
#include "game/services/service_settings.h"
#include "game/support/runtime.h"

Bridge* Bridge::Instance() {
  if (applicationIsQuitting) {
    engine::log::Error(
        "[Singleton] Instance 'Bridge' already destroyed on application quit. Won't create again - returning null.");
    return nullptr;
  }
  if (!instance) {
    std::lock_guard<std::mutex> lock(lockObject);
    // Tested again under the lock, because another caller may have set the instance while this one
    // waited.
    if (!instance) {
      engine::World& w = game::World();
      // A bridge already in the scene is adopted rather than doubled. It needs isInstance_ as
      // well, or its Update would never drain the queues.
      if (Bridge* found = w.FindObjectOfType<Bridge>()) {
        instance = found;
        found->isInstance_ = true;
      } else {
        // Adding the component runs Awake, which registers it.
        Bridge* made = w.CreateGameObject("Bridge")->AddComponent<Bridge>();
        if (!instance) {
          instance = made;
          made->isInstance_ = true;
        }
      }
    }
  }
  return instance.get();
}

void Bridge::ResetForTests() {
  instance.reset();
  applicationIsQuitting = false;
}

void Bridge::Awake() {
  if (instance && instance.get() != this) {
    world().Destroy(gameObject());  // a bridge of a later scene: the first one stays
    return;
  }
  // Set directly and not through Instance(): when that function is adding this component, the
  // thread already holds lockObject, and a std::mutex cannot be locked twice by one thread.
  instance = this;
  isInstance_ = true;  // the world has one scene: the object survives scene loads
}

void Bridge::OnDestroy() {
  // A duplicate must stop here, or its removal would set the quitting flag and make Instance()
  // return null while the first bridge is still alive.
  if (!isInstance_) return;
  applicationIsQuitting = true;
  // Actions still queued at quit are dropped.
  ExecuteOnMainThread.Clear();
  LogEventAnalyticsOnMainThread.Clear();
}

void Bridge::Update() {
  if (!isInstance_) return;
  ExecuteOnMainThread.DrainAll();
  // Analytics has its own queue so that events waiting for the service do not hold up the
  // attribution events in the other one.
  LogEventAnalyticsOnMainThread.DrainWhile([this] { return IsAnalyticsReady(); });
}

// --- ads -------------------------------------------------------------------------------------

void Bridge::ShowInterstitialAd(bool ignoreAdDuration) {
  engine::log::Info("Show Interstitial Ad");
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd(ignoreAdDuration);
}

void Bridge::ShowRewardedAd(std::function<void()> OnCompleted) {
  engine::log::Info("Show Rewarded Ad");
  // Without a manager the callback is dropped unrun, so a caller must not depend on it to carry
  // on.
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd(std::move(OnCompleted));
}

void Bridge::ShowAppOpenAd(bool ignoreAdDuration) {
  engine::log::Info("Show AppOpen Ad");
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowAppOpenAd(ignoreAdDuration);
}

void Bridge::ShowBannerAd() {
  engine::log::Info("Show Banner Ad");
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerAd();
}

void Bridge::HideBannerAd() {
  engine::log::Info("Hide Banner Ad");
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBannerAd();
}

bool Bridge::IsAdsReady() {
  AdsManager* ads = AdsManager::Instance();
  // True once the first loads have been asked for; whether an ad can be shown now is answered by
  // the two functions below.
  return ads && ads->isInitializedMediation;
}

bool Bridge::IsRewardedAdReady() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->IsRewardedAdReady();
}

bool Bridge::IsInterstitialAdReady() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->IsInterstitialAdReady();
}

// --- analytics and attribution ---------------------------------------------------------------

bool Bridge::IsAnalyticsReady() {
  auto* analytics = world().Get<game::AnalyticsService>();
  return analytics && analytics->IsReady();
}

void Bridge::SendEventToAnalytics(const std::string& eventName) { SendEventToAnalytics(eventName, {}); }

void Bridge::SendEventToAnalytics(const std::string& eventName, game::AnalyticsParams params) {
  // The name and parameters are held by the closure because the event may wait many frames. The
  // service is looked up again when it runs.
  LogEventAnalyticsOnMainThread.Enqueue([this, eventName, params = std::move(params)] {
    if (auto* analytics = world().Get<game::AnalyticsService>()) analytics->LogEvent(eventName, params);
    engine::log::Info(eventName);
  });
}

void Bridge::SendEventToAttribution(const std::string& eventToken) {
  ExecuteOnMainThread.Enqueue([eventToken] { game::AttributionService().TrackEvent(eventToken); });
}

// Pads to two digits: 7 becomes "07", 12 stays "12" and 123 stays "123".
std::string Bridge::PadLevel(int lv) {
  std::string text = std::to_string(lv);
  return lv <= 9 ? "0" + text : text;
}

void Bridge::SendEventLoadLevel(int lv) {
  std::string level = PadLevel(lv);
  engine::log::Info("Load Level " + level);
  // The level is part of the event name, not a parameter: level 7 is sent as "LevelLoaded_07".
  SendEventToAnalytics("LevelLoaded_" + level);
}

void Bridge::SendEventShowHint(int lv) {
  std::string level = PadLevel(lv);
  engine::log::Info("Hint Level " + level);
  SendEventToAnalytics("Hint_" + level);
}

// --- links and cross promotion ---------------------------------------------------------------

void Bridge::OpenRate() { game::OpenLink(game::settings::kStorePageUrl); }
void Bridge::PrivacyPolicy() { game::OpenLink(game::settings::kPrivacyPolicyUrl); }
void Bridge::TermsOfService() { game::OpenLink(game::settings::kTermsOfServiceUrl); }

void Bridge::ShowCrossAds(engine::ui::RectTransform* container, float scale, float delayShow) {
  if (!container) return;
  engine::GameObject* go = container->gameObject();
  // Sets the scale instead of multiplying it, so a second call with 0.5 leaves 0.5, not 0.25.
  go->transform().SetLocalScale({scale, scale, scale});
  // The strip draws its own background.
  if (auto* image = go->GetComponent<engine::ui::Image>()) world().DestroyImmediate(image);
  // Comes last, so the manager receives the container already scaled and without its Image.
  if (auto* manager = CrossAdsManager::Instance()) manager->ShowCrossAds(container, delayShow);
}

void Bridge::HideCrossAds(engine::ui::RectTransform* /*container*/) {
  // The panel is the manager's, wherever it sits.
  if (auto* manager = CrossAdsManager::Instance()) manager->HideCrossAds();
}
