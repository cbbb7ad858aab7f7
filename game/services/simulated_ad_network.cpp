/*
 * Plays ads against the clock and two pieces of state: a slot per ad and the one full-screen ad on
 * screen. Load and Initialize only mark a slot as loading with a due time; Poll, called every
 * frame, draws the outcome of each load that has come due and moves the shown ad towards its
 * reward and its close button. Show uses up a loaded slot and CloseAd ends the show. Results go to
 * the listener through Post, never as a direct call from these methods. Most changes end in Draw,
 * which hands the screen a fresh frame.
 */
#include "game/services/simulated_ad_network.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {
namespace {

// Lets a sum that comes out at 2.9999999 still meet a due time of 3, instead of slipping to the
// next frame.
constexpr double kTimeSlack = 1e-6;  // real time is a sum of frame steps

// Only meaningful for interstitial and rewarded. Any other kind lands on 0, the interstitial slot,
// so callers rule those out first.
int FallbackIndex(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }
bool FullScreen(AdKind kind) { return kind != AdKind::Banner; }

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(engine::World& world, uint64_t seed)
    : SimulatedAdNetwork(world, TALIMOR::AdsSettings::LoadMediationSettings(),
                         TALIMOR::AdsSettings::LoadDisplayAdSettings(), TALIMOR::AdsSettings::LoadFallbackAdSettings(),
                         seed) {}

SimulatedAdNetwork::SimulatedAdNetwork(engine::World& world, TALIMOR::AdsSettings::MediationSettings mediation,
                                       TALIMOR::AdsSettings::DisplayAdSettings display,
                                       TALIMOR::AdsSettings::FallbackAdSettings fallback, uint64_t seed)
    : world_(world),
      random_(seed),
      mediation_(std::move(mediation)),
      display_(std::move(display)),
      fallback_(std::move(fallback)) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

double SimulatedAdNetwork::Now() const { return world_.time().unscaledTime; }

// Waits for a report that is running, so once SetListener(nullptr) returns, the old listener is no
// longer in use and may be destroyed. It must not be called from inside a listener callback: the
// mutex is not recursive.
void SimulatedAdNetwork::SetListener(AdListener* listener) {
  std::lock_guard<std::mutex> lock(listenerMutex_);
  listener_ = listener;
}

// The listener is looked up when the report runs, not when it is queued. A report still waiting
// when the listener changes goes to the new one, or is dropped if there is none.
void SimulatedAdNetwork::Post(Report report) {
  worker_.Post([this, report = std::move(report)] {
    std::lock_guard<std::mutex> lock(listenerMutex_);
    if (listener_) report(*listener_);
  });
}

void SimulatedAdNetwork::TraceAd(AdKind kind, const char* what,
                                 const std::function<void(engine::TraceLine&)>& more) const {
  engine::TraceLine line(world_.trace(), "testad");
  line.Str("kind", AdKindName(kind)).Str("what", what);
  // Most callers add no fields, and calling an empty std::function would throw.
  if (more) more(line);
}

const TALIMOR::AdsSettings::AdFormatFigures& SimulatedAdNetwork::Figures(Role role, AdKind kind) const {
  switch (role) {
    case Role::Display: return kind == AdKind::Banner ? display_.banner : display_.appOpen;
    case Role::Fallback: return kind == AdKind::Rewarded ? fallback_.rewarded : fallback_.interstitial;
    case Role::Mediation: break;
  }
  return kind == AdKind::Rewarded ? mediation_.rewarded : mediation_.interstitial;
}

const std::string& SimulatedAdNetwork::NetworkName(Role role) const {
  switch (role) {
    case Role::Display: return display_.network;
    case Role::Fallback: return fallback_.network;
    case Role::Mediation: break;
  }
  return mediation_.network;
}

// Must pick its record the same way as Figures, since a revenue report joins the unit from here
// with the amount from there.
const std::string& SimulatedAdNetwork::UnitId(Role role, AdKind kind) const {
  switch (role) {
    case Role::Display: return kind == AdKind::Banner ? display_.androidBannerAdUnitID : display_.androidAppOpenAdUnitID;
    case Role::Fallback:
      return kind == AdKind::Rewarded ? fallback_.androidRewardedAdUnitID : fallback_.androidInterstitialAdUnitID;
    case Role::Mediation: break;
  }
  return kind == AdKind::Rewarded ? mediation_.androidRewardedAdUnitID : mediation_.androidInterstitialAdUnitID;
}

// Mediation and display share slots_ because they serve different kinds; the fallback repeats two
// of those kinds and so needs its own array.
SimulatedAdNetwork::Slot& SimulatedAdNetwork::SlotOf(Role role, AdKind kind) {
  if (role == Role::Fallback) return fallbackSlots_[static_cast<size_t>(FallbackIndex(kind))];
  return slots_[static_cast<size_t>(kind)];
}

// A chance of 1 always comes up and 0 never does, whatever the draw.
bool SimulatedAdNetwork::Roll(float chance) {
  // These two exits take no number from random_, so changing a rate from 1 to 0.9 also shifts the
  // draws that later rolls get.
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  return random_.Value() < chance;
}

void SimulatedAdNetwork::Initialize() {
  // The listener hears of this from the next Poll, not from within this call.
  initPending_ = true;
  StartLoad(Role::Fallback, AdKind::Interstitial);
  StartLoad(Role::Fallback, AdKind::Rewarded);
}

void SimulatedAdNetwork::StartLoad(Role role, AdKind kind) {
  Slot& slot = SlotOf(role, kind);
  // A second request during a load keeps the first due time: asked at 10 s with a latency of 2,
  // then again at 11 s, it still reports at 12 s.
  if (slot.loading) return;
  slot.loading = true;
  slot.dueAt = Now() + static_cast<double>(Figures(role, kind).loadLatency);
}

void SimulatedAdNetwork::Load(AdKind kind) {
  Role role = kind == AdKind::Banner || kind == AdKind::AppOpen ? Role::Display : Role::Mediation;
  Slot& slot = SlotOf(role, kind);
  // A full-screen ad that is still unused is reported again without a new load or draw. A banner
  // always loads afresh.
  if (slot.loaded && kind != AdKind::Banner) {
    Post([kind](AdListener& l) { l.OnAdLoaded(kind); });
    return;
  }
  slot.loaded = false;
  if (kind == AdKind::Banner) bannerVisible_ = false;  // a new banner replaces the old one
  StartLoad(role, kind);
}

void SimulatedAdNetwork::FinishLoad(Role role, AdKind kind, Slot& slot) {
  slot.loading = false;
  const auto& fig = Figures(role, kind);
  std::string error;
  // The fill is rolled only when the error roll misses. With an error rate of 0.1 and a fill rate
  // of 0.8, 10% of loads end in a network error, 18% in no fill and 72% in an ad.
  if (Roll(fig.loadErrorRate)) error = "Network error";
  else if (!Roll(fig.fillRate)) error = "No fill";
  if (role == Role::Fallback) {
    // The fallback reports to no one: its ads are only a second chance for a show.
    const std::string& id = UnitId(role, kind);
    if (error.empty()) engine::log::Info("Ad Loaded: " + id);
    else engine::log::Info("Error loading Ad Unit " + id + ": " + error + " - " + NetworkName(role));
    slot.loaded = error.empty();
    return;
  }
  // Nothing here tries again after a failure; the next attempt needs another Load call.
  if (!error.empty()) {
    Post([kind, error](AdListener& l) { l.OnAdLoadFailed(kind, error); });
    return;
  }
  slot.loaded = true;
  Post([kind](AdListener& l) { l.OnAdLoaded(kind); });
  if (kind == AdKind::Banner) {
    bannerVisible_ = true;  // a loaded banner sits at the bottom of the screen
    // A banner pays once per load, while a full-screen ad pays when it is shown.
    AdRevenue paid{NetworkName(role), UnitId(role, kind), fig.format, fig.revenue};
    Post([paid](AdListener& l) { l.OnAdRevenuePaid(AdKind::Banner, paid); });
  }
}

// Counts a loaded fallback as ready because Show would turn to it.
bool SimulatedAdNetwork::IsReady(AdKind kind) const {
  if (slots_[static_cast<size_t>(kind)].loaded) return true;
  bool fallbackKind = kind == AdKind::Interstitial || kind == AdKind::Rewarded;
  return fallbackKind && fallbackSlots_[static_cast<size_t>(FallbackIndex(kind))].loaded;
}

void SimulatedAdNetwork::Show(AdKind kind) {
  if (!FullScreen(kind)) {
    if (slots_[static_cast<size_t>(kind)].loaded) bannerVisible_ = true;
    else Post([kind](AdListener& l) { l.OnAdShowFailed(kind, "Ad not ready"); });
    Draw();
    return;
  }
  // The refused ad keeps its loaded slot and can be shown later.
  if (showing_) {
    Post([kind](AdListener& l) { l.OnAdShowFailed(kind, "Another ad is showing"); });
    return;
  }
  Role role = kind == AdKind::AppOpen ? Role::Display : Role::Mediation;
  // The role test keeps app-open ads away from the fallback, where FallbackIndex would give them
  // the interstitial's slot.
  if (!SlotOf(role, kind).loaded && role == Role::Mediation && SlotOf(Role::Fallback, kind).loaded) role = Role::Fallback;
  Slot& slot = SlotOf(role, kind);
  if (!slot.loaded) {
    Post([kind](AdListener& l) { l.OnAdShowFailed(kind, "Ad not ready"); });
    return;
  }
  slot.loaded = false;  // a full-screen ad is used up by showing it
  const auto& fig = Figures(role, kind);
  TestAdState ad;
  ad.kind = kind;
  ad.network = NetworkName(role);
  ad.format = fig.format;
  ad.closeAfter = fig.closeAfter;
  ad.duration = kind == AdKind::Rewarded ? fig.duration : 0;
  // Without a delay the ad can be closed from its first frame, and Poll then writes no "closable"
  // trace.
  ad.closable = fig.closeAfter <= 0;
  showing_ = ad;
  // Kept for CloseAd, which reloads the slot only after a fallback show.
  showingRole_ = role;
  startedAt_ = Now();
  TraceAd(kind, "show", [&](engine::TraceLine& l) { l.Str("network", ad.network).Str("format", ad.format); });
  if (role != Role::Fallback) {
    AdRevenue paid{ad.network, UnitId(role, kind), fig.format, fig.revenue};
    Post([kind, paid](AdListener& l) { l.OnAdRevenuePaid(kind, paid); });
  }
  Draw();
}

void SimulatedAdNetwork::Hide(AdKind kind) {
  if (kind != AdKind::Banner) return;
  bannerVisible_ = false;
  Draw();
}

void SimulatedAdNetwork::Poll() {
  const double now = Now();
  if (initPending_) {
    initPending_ = false;
    Post([](AdListener& l) { l.OnAdsInitialized(); });
  }
  for (Role role : {Role::Mediation, Role::Display, Role::Fallback}) {
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen, AdKind::Banner}) {
      // Skips kinds the role does not serve. Without this a shared slot could be finished with
      // another role's figures, and the fallback would visit its interstitial slot again for the
      // banner.
      bool ofRole = role == Role::Display ? !(kind == AdKind::Interstitial || kind == AdKind::Rewarded)
                                          : (kind == AdKind::Interstitial || kind == AdKind::Rewarded);
      if (!ofRole) continue;
      Slot& slot = SlotOf(role, kind);
      if (slot.loading && now + kTimeSlack >= slot.dueAt) FinishLoad(role, kind, slot);
    }
  }
  if (showing_) {
    TestAdState& ad = *showing_;
    ad.elapsed = now - startedAt_;
    // The flag makes this happen once. With closeAfter 5 and duration 30, the button appears at 5
    // s and the reward is earned at 30 s; closing at 12 s counts as early.
    if (!ad.rewarded && ad.kind == AdKind::Rewarded && ad.elapsed + kTimeSlack >= ad.duration) {
      ad.rewarded = true;  // handed over as the viewer closes the ad
      TraceAd(ad.kind, "reward");
    }
    if (!ad.closable && ad.elapsed + kTimeSlack >= ad.closeAfter) {
      ad.closable = true;
      TraceAd(ad.kind, "closable");
    }
  }
  Draw();
}

// True means an ad was on screen, not that it closed: a request before the close button appears is
// taken and ignored.
bool SimulatedAdNetwork::CloseAd() {
  if (!showing_) return false;
  if (!showing_->closable) return true;
  // A copy, because showing_ is emptied before the trace and the reports need the ad's details.
  const TestAdState ad = *showing_;
  const bool early = ad.kind == AdKind::Rewarded && !ad.rewarded;
  showing_.reset();
  TraceAd(ad.kind, "close", [&](engine::TraceLine& l) { l.Bool("early", early); });
  const AdKind kind = ad.kind;
  if (ad.rewarded) Post([](AdListener& l) { l.OnUserEarnedReward(); });
  Post([kind](AdListener& l) { l.OnAdClosed(kind); });
  if (showingRole_ == Role::Fallback) StartLoad(Role::Fallback, kind);
  Draw();
  return true;
}

AdFrame SimulatedAdNetwork::Frame() const {
  AdFrame frame;
  frame.fullScreen = showing_;
  frame.bannerVisible = bannerVisible_;
  frame.bannerNetwork = display_.network;
  return frame;
}

void SimulatedAdNetwork::Draw() const {
  // With no current screen the ads still load, run and report; only the drawing is skipped.
  if (AdScreen* screen = AdScreen::Current()) screen->Draw(Frame());
}

}  // namespace game
