// A headless World with tweens, wired as the game's world, that records the trace and the log;
// fakes of the analytics service and the ad network that tests drive by hand.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/services/ad_provider.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_service.h"
#include "game/services/bridge.h"
#include "game/services/register_services.h"
#include "game/support/runtime.h"
#include "tests/support/game_world_test.h"

namespace services_test {

using game::AdKind;

struct LoggedEvent {
  std::string name;
  std::string params;  // as JSON
};

// Records what reaches it; readiness is set by the test. With `readyFor`, it stops being ready
// after that many events (a service that goes away mid-queue).
class RecordingAnalytics final : public game::AnalyticsService {
 public:
  explicit RecordingAnalytics(engine::World& w) : AnalyticsService(w.trace()) {}
  bool IsReady() const override { return ready && (readyFor < 0 || static_cast<int>(events.size()) < readyFor); }
  bool ready = false;
  int readyFor = -1;
  std::vector<LoggedEvent> events;

 protected:
  void Record(const std::string& name, const game::AnalyticsParams& params) override {
    events.push_back({name, game::EncodeAnalyticsParams(params)});
  }
};

// Loads fill (or fail) at once, inside the call; shows, rewards and closes happen when the test
// says so through `listener`, as a network reporting from its own thread would.
class FakeAdProvider final : public game::AdProvider {
 public:
  explicit FakeAdProvider(engine::World& w) : world_(w) {}
  void SetListener(game::AdListener* l) override { listener = l; }
  void Initialize() override {
    if (listener) listener->OnAdsInitialized();
  }
  void Load(AdKind kind) override {
    loads.push_back({kind, world_.time().time});
    if (!listener) return;
    if (failLoads) {
      listener->OnAdLoadFailed(kind, "No fill");
    } else {
      ready[static_cast<int>(kind)] = true;
      listener->OnAdLoaded(kind);
    }
  }
  bool IsReady(AdKind kind) const override { return ready[static_cast<int>(kind)]; }
  void Show(AdKind kind) override {
    shows.push_back(kind);
    if (kind != AdKind::Banner) ready[static_cast<int>(kind)] = false;
  }
  void Hide(AdKind) override {}

  std::vector<double> LoadTimes(AdKind kind) const {
    std::vector<double> out;
    for (auto& [k, t] : loads)
      if (k == kind) out.push_back(t);
    return out;
  }

  game::AdListener* listener = nullptr;
  bool failLoads = false;
  std::array<bool, game::kAdKindCount> ready{};
  std::vector<std::pair<AdKind, double>> loads;  // kind, game time of the request
  std::vector<AdKind> shows;

 private:
  engine::World& world_;
};

class ServicesTest : public test_support::GameWorldTest {
 protected:
  void SetUp() override {
    game::ResetServicesState();
    dir = TempDir("lr_services_");
    std::filesystem::remove_all(dir);
    trace.clear();
    logs.clear();
    NewWorld(1);
    world->AddService<engine::Tweens>(*world);
    sink = engine::log::AddSink([this](engine::log::Level level, std::string_view text) {
      logs.push_back({level, std::string(text)});
    });
  }
  void TearDown() override {
    engine::log::RemoveSink(sink);
    EndWorld();
    game::ResetServicesState();
    std::filesystem::remove_all(dir);
  }

  // A fresh world within one test (for tables of cases).
  void Restart() {
    TearDown();
    SetUp();
  }

  RecordingAnalytics& InstallAnalytics(bool ready) {
    auto& a = world->AddService<RecordingAnalytics>(*world);
    world->Alias<game::AnalyticsService>(a);
    a.ready = ready;
    return a;
  }
  FakeAdProvider& InstallFakeAds() {
    auto& p = world->AddService<FakeAdProvider>(*world);
    world->Alias<game::AdProvider>(p);
    return p;
  }

  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Frames until game time reaches `t` (the first frame at or after it).
  void RunUntilGameTime(double t) {
    while (world->time().time + 1e-9 < t) world->Step(1.0 / 60);
  }

  // The trace lines of one kind, parsed.
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : trace) {
      auto j = nlohmann::json::parse(l);
      if (j.value("ev", "") == ev) out.push_back(j);
    }
    return out;
  }
  // `ad` lines as "kind:what", in order.
  std::vector<std::string> AdTrace() const {
    std::vector<std::string> out;
    for (const auto& j : Events("ad")) out.push_back(j["kind"].get<std::string>() + ":" + j["what"].get<std::string>());
    return out;
  }
  std::string LastAd(const std::string& kind) const {
    std::string last;
    for (const auto& j : Events("ad"))
      if (j["kind"] == kind) last = j["what"].get<std::string>();
    return last;
  }
  int LogCount(const std::string& text, engine::log::Level level = engine::log::Level::Info) const {
    int n = 0;
    for (const auto& [l, t] : logs)
      if (l == level && t == text) ++n;
    return n;
  }

  std::filesystem::path dir;
  std::vector<std::pair<engine::log::Level, std::string>> logs;
  int sink = 0;
};

}  // namespace services_test
