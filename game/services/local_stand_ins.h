// Local stand-ins of the outside services that have no game effect: the attribution service, the
// social SDK and push messaging. Each writes one log line for each thing it is asked, and never a
// token or key whole (Masked keeps its first four characters).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services/main_thread_queue.h"
#include "game/services/service_task.h"

namespace game {

// "3f9a… (32 characters)": enough to tell two tokens apart in a log, not enough to use one.
std::string Masked(std::string_view secret);

// Attribution: the device's push token, tracked events and ad revenue. Stateless apart from the
// token, so every caller may use the one function below.
class Attribution {
 public:
  void SetDeviceToken(const std::string& token);
  void TrackEvent(const std::string& eventToken);
  const std::string& deviceToken() const { return deviceToken_; }

 private:
  std::string deviceToken_;
};
Attribution& AttributionService();
void ResetAttributionForTests();

// The social SDK: initialised once, with a completion and a hide handler; app activations.
class LocalSocial {
 public:
  bool IsInitialized() const { return initialized_; }
  // Completes on `continuations`; `onHide` would run when the SDK covers the game (never, locally).
  void Init(MainThreadQueue& continuations, std::function<void()> onInit, std::function<void(bool)> onHide);
  void ActivateApp();

 private:
  bool initialized_ = false;
  std::function<void(bool)> onHide_;
};

struct PushMessage {
  bool hasNotification = false;
  std::string title, body, channelId;  // the notification part
  std::string link;                    // empty: none
  std::string from;
  std::vector<std::pair<std::string, std::string>> data;
};

// Push messaging: a topic subscription, a permission request, and a registration token handed
// to the token handler once permission is asked (made from `seed`: the same on every run).
class LocalMessaging {
 public:
  std::function<void(const PushMessage&)> MessageReceived;
  std::function<void(const std::string&)> TokenReceived;
  bool TokenRegistrationOnInitEnabled = true;

  explicit LocalMessaging(MainThreadQueue& continuations) : continuations_(continuations) {}
  void SubscribeAsync(const std::string& topic, std::function<void(const ServiceTask&)> done);
  void RequestPermissionAsync(const std::string& seed, std::function<void(const ServiceTask&)> done);
  // A message arriving (tests, or a local tool): goes to MessageReceived when one is attached.
  void Deliver(const PushMessage& message) const;

 private:
  MainThreadQueue& continuations_;
};

}  // namespace game
