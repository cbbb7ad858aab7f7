// What the ad manager asks of an ad network, and what the network reports back. The network
// loads and presents its ads its own way; the manager relies only on these operations.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace game {

enum class AdKind { Interstitial = 0, Rewarded = 1, AppOpen = 2, Banner = 3 };
constexpr int kAdKindCount = 4;
// The trace's names: "interstitial", "rewarded", "appopen", "banner".
const char* AdKindName(AdKind kind);

// Revenue of one impression, as the network reports it.
struct AdRevenue {
  std::string network;  // the network that served
  std::string adUnit;   // the ad unit id
  std::string format;   // the format name the network uses
  double value = 0;     // US dollars
};

// A network may call these from any thread: the receiver only records them, and acts on the
// main thread.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdsInitialized() = 0;
  virtual void OnAdLoaded(AdKind kind) = 0;
  virtual void OnAdLoadFailed(AdKind kind, const std::string& error) = 0;
  virtual void OnAdShowFailed(AdKind kind, const std::string& error) = 0;
  // The viewer closed a full-screen ad (watched to the end or not).
  virtual void OnAdClosed(AdKind kind) = 0;
  // A rewarded video was watched to the end; comes before its OnAdClosed.
  virtual void OnUserEarnedReward() = 0;
  virtual void OnAdRevenuePaid(AdKind kind, const AdRevenue& revenue) = 0;
};

// A World service: install with world.AddService<Impl>(...) and world.Alias<AdProvider>(impl)
// before the ad manager's first frame.
class AdProvider : public engine::Service {
 public:
  virtual void SetListener(AdListener* listener) = 0;
  // Starts the network; it reports OnAdsInitialized once it can load ads.
  virtual void Initialize() = 0;
  virtual void Load(AdKind kind) = 0;
  virtual bool IsReady(AdKind kind) const = 0;
  // Presents a loaded full-screen ad; for the banner, makes it visible.
  virtual void Show(AdKind kind) = 0;
  // Hides the banner (full-screen ads close themselves).
  virtual void Hide(AdKind kind) = 0;
  // Once a frame on the main thread, before the manager runs its queue: a network that reports
  // from a thread of its own lets every report it has sent arrive first, so each lands in a
  // known frame.
  virtual void Settle() {}
  // Once a frame on the main thread, after the manager's queue, for networks that run inside
  // the game's loop.
  virtual void Poll() {}
  // The viewer asks to close the full-screen ad (its close button, the back key). True when an
  // ad is up to take the request, closable yet or not.
  virtual bool CloseAd() { return false; }
};

}  // namespace game
