/*
 * Plays an ad network with a fixed outcome by queueing listener reports instead of calling the
 * listener. Load and Show choose the reports when the request is made, and Poll delivers them in
 * the order posted. InstallAdProvider creates this provider or the simulated one and registers it
 * under the AdProvider interface.
 */
#include "game/services/scripted_ad_provider.h"

#include "engine/core/log.h"
#include "game/services/simulated_ad_network.h"
#include "game/support/runtime.h"

namespace game {

std::optional<ScriptedAdMode> ParseScriptedAdMode(std::string_view text) {
  if (text == "reward") return ScriptedAdMode::Reward;
  if (text == "decline") return ScriptedAdMode::Decline;
  if (text == "nofill") return ScriptedAdMode::NoFill;
  return std::nullopt;
}

void ScriptedAdProvider::Initialize() {
  Post([](AdListener& l) { l.OnAdsInitialized(); });
}

void ScriptedAdProvider::Load(AdKind kind) {
  if (mode_ == ScriptedAdMode::NoFill) {
    Post([kind](AdListener& l) { l.OnAdLoadFailed(kind, "No fill"); });
    return;
  }
  // The loaded flag is set inside the report, so IsReady turns true at the Poll that delivers it,
  // just before OnAdLoaded.
  Post([this, kind](AdListener& l) {
    loaded_[static_cast<int>(kind)] = true;
    if (kind == AdKind::Banner) bannerVisible_ = true;  // a loaded banner sits at the bottom
    l.OnAdLoaded(kind);
  });
}

void ScriptedAdProvider::Show(AdKind kind) {
  int i = static_cast<int>(kind);
  if (!loaded_[i]) {
    Post([kind](AdListener& l) { l.OnAdShowFailed(kind, "Ad not ready"); });
    return;
  }
  if (kind == AdKind::Banner) {
    // A shown banner stays loaded and posts no report, unlike the full-screen kinds below.
    bannerVisible_ = true;
    return;
  }
  loaded_[i] = false;  // a full-screen ad is used up by showing it
  // Posted ahead of the close report, so the listener knows of the reward by the time the ad
  // closes.
  if (kind == AdKind::Rewarded && mode_ == ScriptedAdMode::Reward) Post([](AdListener& l) { l.OnUserEarnedReward(); });
  Post([kind](AdListener& l) { l.OnAdClosed(kind); });
}

void ScriptedAdProvider::Hide(AdKind kind) {
  if (kind == AdKind::Banner) bannerVisible_ = false;
}

void ScriptedAdProvider::Poll() {
  std::vector<Report> due;
  // Swapping first means a listener that asks for another ad adds to a fresh list: the loop's
  // iterators stay valid, and that report waits for the next Poll.
  due.swap(pending_);
  for (auto& report : due)
    if (listener_) report(*listener_);
}

bool InstallAdProvider(const std::string& mode) {
  if (mode.empty()) return true;
  engine::World& world = game::World();
  if (mode == "simulated") {
    auto& network = world.AddService<SimulatedAdNetwork>(world);
    world.Alias<AdProvider>(network);
    return true;
  }
  auto parsed = ParseScriptedAdMode(mode);
  if (!parsed) {
    engine::log::Error("ads: unknown mode '" + mode + "' (simulated, reward, decline or nofill)");
    return false;
  }
  auto& provider = world.AddService<ScriptedAdProvider>(*parsed);
  world.Alias<AdProvider>(provider);
  return true;
}

}  // namespace game
