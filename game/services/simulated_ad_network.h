// The ad network the game ships with: it fills, fails and pays by the figures of the three
// ad-settings records and shows full-screen test ads the game draws itself (through AdScreen).
//
// - Roles: the mediation record serves interstitials and rewarded videos, the display record
//   the banner and the app-open ad; the fallback record keeps one interstitial and one rewarded
//   video of its own, shown when the mediation one is missing (loaded at start and after each of
//   its shows, never retried).
// - A load reports `loadLatency` real seconds after it was asked for: a network error with
//   `loadErrorRate`, else a fill with `fillRate`, else "No fill" (a seeded draw: runs repeat).
// - A full-screen ad shows its close button `closeAfter` seconds in; a rewarded video earns its
//   reward when its `duration` has run, and closing it before that earns nothing. The reward is
//   reported as the viewer closes the ad (just before the close), so what it starts in the game
//   (a reloaded level, a revive) never runs behind the paused, covered board.
// - Every report reaches the listener on the worker thread (AdWorker); the worker is settled
//   each frame before the manager runs its queue.
// All timing is real time, so an ad counts down while it has paused the game.
//
// Trace: `testad` {kind, what: show (with `network`, `format`), closable, reward (earned), close
// (with `early`: a rewarded video closed before its reward)}.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/services/ad_provider.h"
#include "game/services/ad_screen.h"
#include "game/services/ad_worker.h"
#include "game/services/ads_settings.h"

namespace game {

class SimulatedAdNetwork final : public AdProvider {
 public:
  static constexpr uint64_t kSeed = 0xAD5EED;  // the draws of fills and failures
  // Plays by the records of the game's assets.
  explicit SimulatedAdNetwork(engine::World& world, uint64_t seed = kSeed);
  SimulatedAdNetwork(engine::World& world, TALIMOR::AdsSettings::MediationSettings mediation,
                     TALIMOR::AdsSettings::DisplayAdSettings display, TALIMOR::AdsSettings::FallbackAdSettings fallback,
                     uint64_t seed = kSeed);
  ~SimulatedAdNetwork() override;

  void SetListener(AdListener* listener) override;
  void Initialize() override;
  void Load(AdKind kind) override;
  bool IsReady(AdKind kind) const override;
  void Show(AdKind kind) override;
  void Hide(AdKind kind) override;
  void Settle() override { worker_.Settle(); }
  void Poll() override;
  bool CloseAd() override;

  const std::optional<TestAdState>& showing() const { return showing_; }
  bool bannerVisible() const { return bannerVisible_; }
  // The frame the screen was last given.
  AdFrame Frame() const;

 private:
  enum class Role { Mediation, Display, Fallback };
  struct Slot {
    bool loaded = false;
    bool loading = false;
    double dueAt = 0;
  };
  using Report = std::function<void(AdListener&)>;

  double Now() const;
  const TALIMOR::AdsSettings::AdFormatFigures& Figures(Role role, AdKind kind) const;
  const std::string& NetworkName(Role role) const;
  const std::string& UnitId(Role role, AdKind kind) const;
  Slot& SlotOf(Role role, AdKind kind);
  void StartLoad(Role role, AdKind kind);
  void FinishLoad(Role role, AdKind kind, Slot& slot);
  bool Roll(float chance);
  void Post(Report report);
  void TraceAd(AdKind kind, const char* what, const std::function<void(engine::TraceLine&)>& more = {}) const;
  void Draw() const;

  engine::World& world_;
  engine::Random random_;
  TALIMOR::AdsSettings::MediationSettings mediation_;
  TALIMOR::AdsSettings::DisplayAdSettings display_;
  TALIMOR::AdsSettings::FallbackAdSettings fallback_;
  bool initPending_ = false;
  std::array<Slot, kAdKindCount> slots_{};
  std::array<Slot, 2> fallbackSlots_{};  // interstitial, rewarded
  std::optional<TestAdState> showing_;
  Role showingRole_ = Role::Mediation;
  double startedAt_ = 0;
  bool bannerVisible_ = false;

  std::mutex listenerMutex_;  // held by a report while it runs, and by SetListener
  AdListener* listener_ = nullptr;
  AdWorker worker_;  // last: joined before anything its reports touch goes
};

}  // namespace game
