// Starts the outside services that are not ads: the social SDK (app activation), analytics,
// remote configuration and push messaging. It sits in the first scene and runs by itself:
//
//   creation      the social SDK is initialised and told the app was activated
//   first frame   the services platform checks its dependencies; when they are available,
//                 analytics starts (the services bridge then lets its held events go, in order),
//                 the remote values are fetched once and applied, and messaging registers
//
// Remote values: "adduration" (whole seconds) becomes AdsManager.adDuration; a non-empty
// "ad_inhouse" goes to CrossAdsManager.InitCrossAds. A value of the wrong type leaves the
// default in its place, with one warning. The push token goes to the attribution service.
// Every service completion runs on the main thread, in this manager's per-frame step.
#pragma once

#include <string>

#include "game/services/dependency_check.h"
#include "game/services/local_stand_ins.h"
#include "game/services/main_thread_queue.h"
#include "game/services/remote_config.h"
#include "game/services/service_settings.h"
#include "game/services/service_task.h"
#include "game/support/singleton.h"

class ServicesManager : public SingletonServices<ServicesManager> {
 public:
  game::DependencyStatus dependencyStatus = game::DependencyStatus::UnavailableOther;
  bool isAnalyticsInitialized = false;
  game::MainThreadQueue ExecuteOnMainThread;
  // The push topic: the app's package identifier.
  std::string topic = game::settings::kAppIdentifier;

  ServicesManager() : remoteConfig_(continuations_), messaging_(continuations_) {}
  const char* TypeName() const override { return "ServicesManager"; }

  // Writes what the fetch came to, then queues the applying step when it succeeded.
  void FetchComplete(const game::ServiceTask& task);
  // Writes how an asynchronous request ended; true when it completed.
  static bool LogTaskCompletion(const game::ServiceTask& task, const std::string& operation);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const game::PushMessage& message);

  game::RemoteConfig& remoteConfig() { return remoteConfig_; }
  game::LocalMessaging& messaging() { return messaging_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SocialInitCallback();
  void OnHideGame(bool isGameShown);
  void InitializeAnalytics();
  void InitializeRemoteConfig();
  void FetchDataAsync();
  void ApplyRemoteValues();
  void InitializeMessaging();

  bool registered_ = false;  // false on a duplicate that is destroying itself
  // Where the local services hand their completions back; drained before ExecuteOnMainThread.
  game::MainThreadQueue continuations_;
  game::RemoteConfig remoteConfig_;
  game::LocalSocial social_;
  game::LocalMessaging messaging_;
};
