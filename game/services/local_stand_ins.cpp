/*
 * Answers attribution, social and messaging requests by logging them, and puts completions on a
 * main-thread queue instead of calling them inline. A caller therefore gets its callback only once
 * the owner of that queue drains it. The attribution accessor returns one function-local static,
 * which the reset function overwrites with a fresh value.
 */
#include "game/services/local_stand_ins.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/log.h"

namespace game {
namespace {
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  // Reading bytes as unsigned keeps values above 127 from being sign-extended before the XOR; the
  // multiplication wraps modulo 2^64.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}
}  // namespace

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
  // Set before the completion is queued, so a callback that checks IsInitialized sees true.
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
  // Two 64-bit FNV-1a hashes of the seed in hex: the same text on every platform and every run,
  // so headless traces stay identical between builds.
  char token[40];
  // Zero padding makes each hash exactly 16 digits, so the token is 32 characters plus a
  // terminator and fits the buffer.
  std::snprintf(token, sizeof token, "%016llx%016llx", static_cast<unsigned long long>(Fnv1a(seed)),
                static_cast<unsigned long long>(Fnv1a(seed + "#push")));
  // The token is copied into a string because the local array is gone when this runs.
  // TokenReceived is tested at that moment, after `done`, so a handler detached in the meantime is
  // simply skipped.
  continuations_.Enqueue([this, done = std::move(done), token = std::string(token)] {
    done(ServiceTask{});
    if (TokenReceived) TokenReceived(token);
  });
}

void LocalMessaging::Deliver(const PushMessage& message) const {
  if (MessageReceived) MessageReceived(message);
}

}  // namespace game
