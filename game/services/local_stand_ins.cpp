#include "game/services/local_stand_ins.h"

#include <cstdio>

#include "engine/core/log.h"

namespace game {

std::string Masked(std::string_view secret) {
  std::string shown(secret.substr(0, 4));
  return shown + "\xE2\x80\xA6 (" + std::to_string(secret.size()) + " characters)";
}

void Attribution::SetDeviceToken(const std::string& token) {
  deviceToken_ = token;
  engine::log::Info("Attribution: push token " + Masked(token));
}

void Attribution::TrackEvent(const std::string& eventToken) {
  engine::log::Info("Attribution: track event " + Masked(eventToken));
}

namespace {
Attribution& TheAttribution() {
  static Attribution attribution;
  return attribution;
}
}  // namespace

Attribution& AttributionService() { return TheAttribution(); }
void ResetAttributionForTests() { TheAttribution() = Attribution(); }

void LocalSocial::Init(MainThreadQueue& continuations, std::function<void()> onInit, std::function<void(bool)> onHide) {
  engine::log::Info("Social: initialise");
  onHide_ = std::move(onHide);
  initialized_ = true;
  continuations.Enqueue(std::move(onInit));
}

void LocalSocial::ActivateApp() { engine::log::Info("Social: app activation"); }

void LocalMessaging::SubscribeAsync(const std::string& topic, std::function<void(const ServiceTask&)> done) {
  engine::log::Info("Messaging: subscribe to topic " + topic);
  continuations_.Enqueue([done = std::move(done)] { done(ServiceTask{}); });
}

void LocalMessaging::RequestPermissionAsync(const std::string& seed, std::function<void(const ServiceTask&)> done) {
  engine::log::Info("Messaging: request permission to notify");
  // One install keeps one token: two 64-bit hashes of its seed, in hex.
  size_t a = std::hash<std::string>{}(seed);
  size_t b = std::hash<std::string>{}(seed + "#push");
  char token[40];
  std::snprintf(token, sizeof token, "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  continuations_.Enqueue([this, done = std::move(done), token = std::string(token)] {
    done(ServiceTask{});
    if (TokenReceived) TokenReceived(token);
  });
}

void LocalMessaging::Deliver(const PushMessage& message) const {
  if (MessageReceived) MessageReceived(message);
}

}  // namespace game
