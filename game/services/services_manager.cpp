/*
 * Brings up the outside services as a chain of queued steps, then applies remote values to the ad
 * managers. Awake claims the singleton and starts the social SDK; Start queues the dependency
 * result, and an available result turns on analytics, remote configuration and messaging. Later
 * steps run when Update drains continuations_ and then ExecuteOnMainThread, which carries fetched
 * values and the push token. An instance that failed to register takes no part, and OnDestroy
 * empties both queues because actions in them hold `this`.
 */
#include "game/services/services_manager.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_service.h"
#include "game/services/cross_ads_manager.h"

namespace {

// Real seconds of the run, to the millisecond.
std::string Seconds(double s) {
  char text[32];
  // Rounds to three decimals before formatting: 12.34567 becomes 12346 thousandths and then
  // 12.346.
  return std::string(text, engine::ShortestNumberText(std::round(s * 1000) / 1000, text));
}

}  // namespace

void ServicesManager::Awake() {
  if (!RegisterOrDestroy()) return;
  // A duplicate returns before this line, and the flag then keeps its Start and Update from doing
  // anything.
  registered_ = true;
  if (social_.IsInitialized()) {
    social_.ActivateApp();
  } else {
    // Init only queues SocialInitCallback, so app activation happens in a later Update, not during
    // Awake.
    social_.Init(continuations_, [this] { SocialInitCallback(); }, [this](bool shown) { OnHideGame(shown); });
  }
}

void ServicesManager::SocialInitCallback() {
  if (social_.IsInitialized()) social_.ActivateApp();
  else engine::log::Warning("Failed to Initialize the Social SDK");
}

void ServicesManager::OnHideGame(bool isGameShown) {
  engine::log::Info(std::string("Social SDK: the game is ") + (isGameShown ? "shown" : "hidden"));
}

void ServicesManager::Start() {
  if (!registered_) return;
  // The check answers later on a device; its answer is handled on the main thread.
  game::DependencyStatus status = game::CheckDependencies();
  // The status is captured by value, and dependencyStatus keeps its earlier value until Update
  // runs this. Any result but Available leaves analytics, remote configuration and messaging off.
  continuations_.Enqueue([this, status] {
    dependencyStatus = status;
    if (status == game::DependencyStatus::Available) {
      InitializeAnalytics();
    } else {
      engine::log::Error(std::string("Could not resolve all dependencies: ") + game::DependencyStatusName(status));
    }
  });
}

void ServicesManager::Update() {
  if (!registered_) return;
  // Draining includes work added meanwhile, so with a file source one Update can run the
  // dependency result, the defaults, the fetch and its completion in a row. The second queue then
  // applies the values in the same Update, while the activation's own completion, queued during
  // that, waits for the next.
  continuations_.DrainAll();
  ExecuteOnMainThread.DrainAll();
}

void ServicesManager::OnDestroy() {
  if (registered_) {
    // The handlers and many queued actions capture `this`, so both are dropped before the object
    // goes away.
    messaging_.MessageReceived = nullptr;
    messaging_.TokenReceived = nullptr;
    continuations_.Clear();
    ExecuteOnMainThread.Clear();
  }
  // Runs for an unregistered duplicate as well, since the base class has its own cleanup.
  SingletonServices<ServicesManager>::OnDestroy();
}

// --- analytics -------------------------------------------------------------------------------

void ServicesManager::InitializeAnalytics() {
  engine::log::Info("Enabling data collection.");
  isAnalyticsInitialized = true;
  // For the local provider this opens the log file. With no analytics service in the world the
  // other services still start.
  if (auto* analytics = world().Get<game::AnalyticsService>()) analytics->SetAnalyticsCollectionEnabled(true);
  InitializeRemoteConfig();
  InitializeMessaging();
}

// --- remote configuration --------------------------------------------------------------------

void ServicesManager::InitializeRemoteConfig() {
  // The defaults are loaded and stored during this call; only the fetch that follows them waits
  // for the queue, so it cannot run before they are in place.
  remoteConfig_.SetDefaultsAsync(game::LoadRemoteDefaults(), [this] {
    engine::log::Info("RemoteConfig configured and ready!");
    FetchDataAsync();
  });
}

void ServicesManager::FetchDataAsync() {
  engine::log::Info("Fetching data...");
  remoteConfig_.FetchAsync([this](const game::ServiceTask& task) { FetchComplete(task); });
}

// Reads two separate reports: `task` tells how this request ended, while Info describes the
// provider's latest fetch. A request refused because another is running arrives as Faulted with
// the status Pending, so it logs both lines and applies nothing.
void ServicesManager::FetchComplete(const game::ServiceTask& task) {
  switch (task.status) {
    case game::TaskStatus::Canceled: engine::log::Info("Fetch canceled."); break;
    case game::TaskStatus::Faulted: engine::log::Info("Fetch encountered an error."); break;
    case game::TaskStatus::Completed: engine::log::Info("Fetch completed successfully!"); break;
    case game::TaskStatus::Running: break;
  }
  const game::RemoteConfigInfo& info = remoteConfig_.Info();
  switch (info.lastFetchStatus) {
    case game::LastFetchStatus::Success:
      // Applying goes through the second queue, which Update drains after continuations_, so
      // completions already waiting there run first.
      ExecuteOnMainThread.Enqueue([this] { ApplyRemoteValues(); });
      break;
    case game::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == game::FetchFailureReason::Throttled)
        engine::log::Info("Fetch throttled until " + Seconds(info.throttledEndTime));
      else if (info.lastFetchFailureReason == game::FetchFailureReason::Error)
        engine::log::Info("Fetch failed for unknown reason");
      break;
    case game::LastFetchStatus::Pending: engine::log::Info("Latest Fetch call still pending."); break;
  }
}

// Activates the fetched values and then walks all values held, so defaults are applied too for
// keys the source did not supply. The map is in key order, which puts "ad_inhouse" before
// "adduration".
void ServicesManager::ApplyRemoteValues() {
  remoteConfig_.ActivateAsync([this](const game::ServiceTask&) {
    engine::log::Info("Remote data loaded and ready (last fetch time " + Seconds(remoteConfig_.Info().fetchTime) + ").");
  });
  // The activated values are held at once, so the keys can be read without waiting.
  for (const auto& [key, value] : remoteConfig_.AllValues()) {
    engine::log::Info("key: " + key + " - " + value.text);
    const game::RemoteValue* fallback = remoteConfig_.Default(key);
    if (key == "adduration") {
      std::optional<int> seconds = game::WholeSeconds(value);
      if (!seconds) {
        // Falls back to the default, which activation does not overwrite. A fetched 12.5 is
        // refused, and a default of 30 then sets the duration to 30. If the default is unusable as
        // well, adDuration is left as it was.
        seconds = fallback ? game::WholeSeconds(*fallback) : std::nullopt;
        engine::log::Warning("Remote config: \"adduration\" is not a whole number of seconds from 0 to 86400 (" +
                             value.text + "); keeping " + (seconds ? std::to_string(*seconds) : "the ad manager's own"));
      }
      if (seconds)
        if (AdsManager* ads = AdsManager::Instance()) ads->adDuration = static_cast<float>(*seconds);
    } else if (key == "ad_inhouse") {
      // An empty string counts as text, so it causes no warning and no fallback; the check below
      // just skips InitCrossAds. A JSON number such as 7 is not text and gives way to the default.
      std::optional<std::string> feed = game::TextValue(value);
      if (!feed) {
        feed = fallback ? game::TextValue(*fallback) : std::nullopt;
        engine::log::Warning("Remote config: \"ad_inhouse\" is not text (" + value.text + "); keeping the default");
      }
      if (feed && !feed->empty())
        if (CrossAdsManager* cross = CrossAdsManager::Instance()) cross->InitCrossAds(*feed);
    }
  }
}

// --- messaging -------------------------------------------------------------------------------

void ServicesManager::InitializeMessaging() {
  // Attached before the requests below, because a token that arrives while no handler is set is
  // dropped.
  messaging_.MessageReceived = [this](const game::PushMessage& m) { OnMessageReceived(m); };
  messaging_.TokenReceived = [this](const std::string& token) { OnTokenReceived(token); };
  messaging_.SubscribeAsync(topic, [](const game::ServiceTask& task) { LogTaskCompletion(task, "SubscribeAsync"); });
  engine::log::Info("Messaging initialized.");
  messaging_.TokenRegistrationOnInitEnabled = false;
  // The topic doubles as the seed of the local token, so an unchanged topic gives the same token
  // on every run.
  messaging_.RequestPermissionAsync(topic, [](const game::ServiceTask& task) {
    LogTaskCompletion(task, "RequestPermissionAsync");
  });
}

void ServicesManager::OnTokenReceived(const std::string& token) {
  // Copies the token, since the reference is good only during the call, and leaves the attribution
  // update to the second queue's drain in Update.
  ExecuteOnMainThread.Enqueue([token] { game::AttributionService().SetDeviceToken(token); });
}

// Runs directly in the call that delivers the message, without a queue. It only logs, and the
// three notification fields are written even when empty, whereas link, sender and data are left
// out.
void ServicesManager::OnMessageReceived(const game::PushMessage& message) {
  engine::log::Info("Received a new message");
  if (message.hasNotification) {
    engine::log::Info("title: " + message.title);
    engine::log::Info("body: " + message.body);
    engine::log::Info("android channel_id: " + message.channelId);
  }
  if (!message.link.empty()) engine::log::Info("link: " + message.link);
  if (!message.from.empty()) engine::log::Info("from: " + message.from);
  if (!message.data.empty()) {
    engine::log::Info("data:");
    for (const auto& [key, value] : message.data) engine::log::Info("  " + key + ": " + value);
  }
}

// Returns true for Completed alone; a Running task gives false without a log line.
bool ServicesManager::LogTaskCompletion(const game::ServiceTask& task, const std::string& operation) {
  switch (task.status) {
    case game::TaskStatus::Canceled:
      engine::log::Info(operation + " canceled.");
      return false;
    case game::TaskStatus::Faulted:
      engine::log::Info(operation + " encounted an error.");
      // A faulted task may carry no errors, in which case just the line above is written. A
      // platform error named "X" with message "m" is logged as "Error.X: m", any other as "m".
      for (const game::TaskError& error : task.errors)
        engine::log::Info((error.platformError ? "Error." + error.name + ": " : std::string()) + error.message);
      return false;
    case game::TaskStatus::Completed:
      engine::log::Info(operation + " completed");
      return true;
    case game::TaskStatus::Running: break;
  }
  return false;
}
