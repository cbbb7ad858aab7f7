// The ad network of the headless runner: it fills every ad at once and does the same thing with
// each one it shows.
//   reward  — every ad is watched to the end (a rewarded video earns its reward);
//   decline — every ad is closed early (a rewarded video earns nothing);
//   nofill  — no ad ever loads.
// Its reports reach the listener at the next Poll, i.e. after the ad manager's queue of the frame
// in which the request was made, as a real network's would arrive a little later.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/ad_provider.h"

namespace game {

enum class ScriptedAdMode { Reward, Decline, NoFill };
// "reward", "decline", "nofill"; nullopt for anything else.
std::optional<ScriptedAdMode> ParseScriptedAdMode(std::string_view text);

class ScriptedAdProvider final : public AdProvider {
 public:
  explicit ScriptedAdProvider(ScriptedAdMode mode) : mode_(mode) {}

  void SetListener(AdListener* listener) override { listener_ = listener; }
  void Initialize() override;
  void Load(AdKind kind) override;
  bool IsReady(AdKind kind) const override { return loaded_[static_cast<int>(kind)]; }
  void Show(AdKind kind) override;
  void Hide(AdKind kind) override;
  void Poll() override;

  ScriptedAdMode mode() const { return mode_; }
  bool bannerVisible() const { return bannerVisible_; }

 private:
  using Report = std::function<void(AdListener&)>;
  void Post(Report report) { pending_.push_back(std::move(report)); }

  ScriptedAdMode mode_;
  AdListener* listener_ = nullptr;
  std::array<bool, kAdKindCount> loaded_{};
  bool bannerVisible_ = false;
  std::vector<Report> pending_;
};

// Installs the network for the --ads option in the game's World, before the first frame:
// "simulated" the drawn test ads of SimulatedAdNetwork, "reward", "decline" or "nofill" the
// scripted one. An empty mode installs none (every ad is then a no-fill); any other text writes
// one error line and returns false.
bool InstallAdProvider(const std::string& mode);

}  // namespace game
